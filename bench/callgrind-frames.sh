#!/usr/bin/env bash
# Sums up a callgrind output of one dump per frame (FlightEditsBench run with --combine-dumps=yes): for
# each run (the dump names' first word, "waypoints:200"), its frames' median and largest instruction
# counts, how many frames exceed the limit (1M unless given) and the largest four-second tick; then every
# frame of an edit (its name after the frame's number) with the frame after it, and every frame above the
# limit.
#   bash bench/callgrind-frames.sh edits.out [LIMIT]
set -euo pipefail
file=${1:?usage: callgrind-frames.sh CALLGRIND_OUTPUT [LIMIT]}
limit=${2:-1000000}
awk -v limit="$limit" '
/^desc: Trigger: Client Request: / {
    name = substr($0, length("desc: Trigger: Client Request: ") + 1)
    next
}
/^(summary|totals): / && name != "" {
    split(name, words, " ")
    run = words[1]
    if (!(run in count)) runs[++runCount] = run
    n = ++count[run]
    cost[run, n] = $2
    label[run, n] = name
    name = ""
}
END {
    for (r = 1; r <= runCount; ++r) {
        run = runs[r]
        n = count[run]
        for (i = 1; i <= n; ++i) sorted[i] = cost[run, i]
        # Insertion sort: a few thousand frames.
        for (i = 2; i <= n; ++i) {
            v = sorted[i]
            for (j = i - 1; j >= 1 && sorted[j] > v; --j) sorted[j + 1] = sorted[j]
            sorted[j + 1] = v
        }
        above = 0
        tick = 0
        for (i = 1; i <= n; ++i) {
            if (cost[run, i] > limit) ++above
            if (label[run, i] ~ / tick$/ && cost[run, i] > tick) tick = cost[run, i]
        }
        printf "%s: %d frames, median %d, largest %d, %d above %d, the four-second tick at most %d\n", run, n,
               sorted[int(n / 2) + 1], sorted[n], above, limit, tick
        for (i = 1; i <= n; ++i) {
            edit = label[run, i]
            sub(/ tick$/, "", edit)
            split(edit, words, " ")
            edited = length(words) > 3
            if (!edited && cost[run, i] <= limit) continue
            printf "  %-40s %10d", substr(label[run, i], length(run) + 2), cost[run, i]
            if (edited && i < n) printf "   the frame after %10d", cost[run, i + 1]
            printf "\n"
        }
    }
}' "$file"
