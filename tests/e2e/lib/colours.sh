# Sourced by the whole-program tests that judge pictures by their colours.

# Colour distance of two "R G B" triples, as the largest channel difference.
distance() {
  local a=($1) b=($2)
  local d=0 i diff
  for i in 0 1 2; do
    diff=$((a[i] - b[i]))
    ((diff < 0)) && diff=$((-diff))
    ((diff > d)) && d=$diff
  done
  echo "$d"
}
