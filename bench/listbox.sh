#!/usr/bin/env bash
# The list box filled with 100,000 entries as a directory reader fills it, against a vector.
# Fill: LB_INSERTSTRING at positions near the top of what is already there (redraw off, as the
# browser fills its columns), against appending the same strings to a std::vector (the floor).
# Paint: one full repaint with 100 and with 100,000 items, which should cost the same.
set -euo pipefail
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$BENCH_TOOLS/listbox_bench")
echo "$out"
fill=$(sed -n 's/^fill_s=//p' <<<"$out")
floor=$(sed -n 's/^vector_s=//p' <<<"$out")
echo "listbox ratio=$(ratio "$fill" "$floor")"
