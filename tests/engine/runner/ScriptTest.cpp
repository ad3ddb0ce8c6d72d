/*
 * Passes script text to ParseScript and checks the actions or the error that come back. The first
 * test covers accepted text: the order of the actions and the line numbers they keep. The others
 * cover refusals, where the call returns false and the error starts with the given file name and
 * the line.
 */
#include "engine/runner/Script.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Script, ParsesActionsInTimeOrderKeepingFileOrderForTies) {
    Script s;
    std::string error;
    // The empty second line yields no action but still counts as a line: four actions come out,
    // and the quit keeps line number 5.
    ASSERT_TRUE(ParseScript("{\"at\":2,\"key\":\"5\",\"state\":\"down\"}\n"
                            "\n"
                            "{\"at\":1,\"call\":\"GameController.OnButtonFlyNowClicked\"}\n"
                            "{\"at\":2,\"dump\":\"settings\"}\n"
                            "{\"at\":60,\"quit\":true}\n",
                            "s.jsonl", s, error))
        << error;
    ASSERT_EQ(s.actions.size(), 4u);
    // The call at time 1 moves ahead of the key at time 2. The key and the dump share the time 2
    // and stay as written, so the ordering has to be stable.
    EXPECT_EQ(s.actions[0].kind, "call");
    EXPECT_EQ(s.actions[1].kind, "key");
    EXPECT_EQ(s.actions[2].kind, "dump");
    EXPECT_EQ(s.actions[3].line, 5);
}

TEST(Script, MalformedLinesNameTheirLine) {
    struct Case {
        const char* line;
        const char* why;
    };
    // The cases go from broken JSON through a missing or doubled action to wrong values for single
    // actions. In the last group 1e39 is a valid double, but it exceeds the largest float, about
    // 3.4e38.
    const Case cases[] = {
        {"{\"at\":1,\"key\":\"5\"", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {"{\"key\":\"5\",\"state\":\"down\"}", "\"at\" needs a time"},
        {"{\"at\":-1,\"quit\":true}", "\"at\" needs a time"},
        {"{\"at\":1}", "no action"},
        {"{\"at\":1,\"quit\":true,\"dump\":\"*\"}", "one action per line"},
        {"{\"at\":1,\"key\":\"5\",\"state\":\"sideways\"}", "\"key\" needs"},
        {"{\"at\":1,\"touch\":0,\"position\":[1],\"phase\":\"began\"}", "\"touch\" needs"},
        {"{\"at\":1,\"touch\":0,\"position\":[1,2],\"phase\":\"hover\"}", "\"touch\" needs"},
        {"{\"at\":1,\"tilt\":[0,1]}", "\"tilt\" needs"},
        {"{\"at\":1,\"screen\":[0,100]}", "\"screen\" needs"},
        {"{\"at\":1,\"call\":\"NoDot\"}", "\"call\" needs"},
        {"{\"at\":1,\"call\":\"Trailing.\"}", "\"call\" needs"},
        {"{\"at\":1,\"set\":\"A.b\"}", "\"set\" needs a \"value\""},
        {"{\"at\":1,\"mobile\":\"yes\"}", "\"mobile\" needs"},
        {"{\"at\":1,\"quit\":false}", "\"quit\" needs true"},
        {"{\"at\":1,\"measure\":1}", "\"measure\" needs true"},
        // Numbers the run could not use: a time it never reaches, sizes and positions beyond a float.
        {"{\"at\":1e308,\"quit\":true}", "\"at\" needs a time in seconds from 0 to 1000000"},
        {"{\"at\":1,\"screen\":[1e10,100]}", "\"screen\" needs [width, height] in pixels, each from 1"},
        {"{\"at\":1,\"mouse\":[1e300,0]}", "\"mouse\" needs"},
        {"{\"at\":1,\"touch\":0,\"position\":[0,-1e39],\"phase\":\"began\"}", "\"touch\" needs"},
        {"{\"at\":1,\"touch\":1e15,\"position\":[0,0],\"phase\":\"began\"}", "\"touch\" needs"},
        {"{\"at\":1,\"analog\":\"mouse x\",\"value\":1e39}", "\"analog\" needs"},
        {"{\"at\":1,\"button\":7,\"state\":\"down\"}", "\"button\" needs"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        // A valid line goes in front, so the expected line number 2 shows that lines are really
        // counted. It also shows that one bad line fails the whole script.
        std::string text = std::string("{\"at\":0,\"quit\":true}\n") + c.line + "\n";
        EXPECT_FALSE(ParseScript(text, "bad.jsonl", s, error)) << c.line;
        EXPECT_NE(error.find("bad.jsonl:2: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(Script, ALineNestedBeyondTheLimitIsRefusedBeforeAnythingReadsIt) {
    // A value nested a hundred thousand levels deep would overflow the stack of anything recursive.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Script s;
    std::string error;
    // The brackets sit inside an otherwise valid set action, so the depth is the reason for the
    // refusal. The message names the limit of 128 levels.
    EXPECT_FALSE(ParseScript("{\"at\":0,\"set\":\"A.b\",\"value\":" + deep + "}\n", "deep.jsonl", s, error));
    EXPECT_NE(error.find("deep.jsonl:1: not a JSON object (lists and objects nest deeper than 128 levels)"),
              std::string::npos)
        << error.substr(0, 200);
}
