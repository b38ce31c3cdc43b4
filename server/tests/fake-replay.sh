#!/bin/sh
# Prints a replay for the stand-in game fake-game.sh: RUN SEED SCORE, a run that played to its
# end from a fresh start (used by the load generator, bench/games-load).
line=$(printf '{"result":"match","message":"ok","version":1,"build":"0","scene":"Level01","seed":%s,"run":"%s","frames":6000,"seconds":100,"score":%s,"hash":"0","start":{},"final":{"GameSaveLoad.GamesPlayed":1,"GameSaveLoad.LifeTimeCoinsL":%s,"GameSaveLoad.MaxLevel":3}}' "$2" "$1" "$3" "$(($3 / 10))")
printf '%s\n' "$line"
printf '%s\n' "$line" | sha256sum | cut -c1-64
