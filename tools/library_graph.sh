#!/usr/bin/env bash
# Draws the graph of the project's own libraries from the build (CMake's graphviz output), as
# docs/library-graph.svg. Needs graphviz (`apt-get install graphviz`).
#   tools/library_graph.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build"
cat >"$work/build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "iw_.*;ironwing_app;engine_all")
OPTIONS

(cd "$work/build" && cmake -S "$root" -B . -DIW_TESTS=OFF -DIW_BENCH=OFF --graphviz=libs.dot >/dev/null)
# Without CMake's legend; engine libraries at the bottom, the game and the kits above them.
awk '
  /^digraph/ { print; print "  rankdir=BT; node [shape=box, fontname=\"DejaVu Sans\", fontsize=11];"; next }
  /^subgraph clusterLegend/ { skip = 1; next }
  skip && /^}/ { skip = 0; next }
  skip { next }
  { gsub(/shape = [a-z]+/, "shape = box"); print }
' "$work/build/libs.dot" >"$work/graph.dot"
dot -Tsvg "$work/graph.dot" -o "$root/docs/library-graph.svg"
[ -z "${PNG:-}" ] || dot -Tpng "$work/graph.dot" -o "$PNG"
echo "wrote docs/library-graph.svg ($(grep -c -- '->' "$work/graph.dot") arrows)"
