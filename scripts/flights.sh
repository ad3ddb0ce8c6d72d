#!/usr/bin/env bash
# Writes a runner script of N flights of Bell47 mission 0 to standard output: each selects the mission, flies
# now, is put down gently on the target helipad (which completes the mission) and is back in the menu 12 s
# after it began. Used by the kill test and the soak.
#   scripts/flights.sh N
set -euo pipefail
n="${1:-1}"
echo '{"at":0,"screen":[1280,720]}'
for ((i = 0; i < n; i++)); do
    t=$((2 + 12 * i))
    echo "{\"at\":$t,\"call\":\"GameController.OnButtonMissionClicked\",\"arg\":\"Bell47_0\"}"
    echo "{\"at\":$t.5,\"call\":\"GameController.OnButtonFlyNowClicked\"}"
    echo "{\"at\":$((t + 4)),\"set\":\"Helicopter:Rigidbody.velocity\",\"value\":[0,0,0]}"
    echo "{\"at\":$((t + 4)),\"set\":\"Helicopter.position\",\"value\":[187.5,46,-687.5]}"
done
echo "{\"at\":$((2 + 12 * n)),\"quit\":true}"
