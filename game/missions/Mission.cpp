/*
 * Registers the mission record's fields for reflection and formats the record as text for the log.
 * The record holds plain data, filled by MissionCreator::loadMission.
 */
#include "game/missions/Mission.h"

#include "engine/core/Log.h"

namespace game {

ROTOR_REFLECT_STRUCT(Mission) {
    ROTOR_FIELD(textMission, "mission text");
    ROTOR_FIELD(missionType, "mission kind, lower case");
    ROTOR_FIELD(hour, "metres between the helipads as text; the file's HOUR for index 10");
    ROTOR_FIELD(aircraft, "identifier of the aircraft");
    ROTOR_FIELD(aeroportoInicial, "name of the start helipad");
    ROTOR_FIELD(aeroportoFinal, "name of the target helipad");
    ROTOR_FIELD(variavelEvento, "event parameter");
    ROTOR_FIELD(waypoints, "route points, m; always empty");
    ROTOR_FIELD(reward, "never filled");
    ROTOR_FIELD(angle, "the file's ANGLE, or -999 for a runway name");
}

// Joins the whole record into one string first, so that other log entries cannot fall between its
// lines. Six fields are written bare, one per line, and the last three carry a label; an empty
// field leaves an empty line.
void Mission::imprimir() const {
    std::string text = "--------------";
    for (const std::string* field : {&textMission, &missionType, &hour, &aircraft, &reward, &angle}) {
        text += "\n" + *field;
    }
    text +=
        "\nFROM: " + aeroportoInicial + "\nTO: " + aeroportoFinal + "\nDistanciaEvento: " + variavelEvento;
    if (waypoints.empty()) {
        text += "\nNO WAYPOINTS";
    }
    engine::Log::Info(text);
}

} // namespace game
