#!/usr/bin/env bash
# The figure docs/roller-radius.svg is drawn to scale: its rollers stand on
# the base m apart across their outsides, the arc touches both and has its
# lowest point g above the base, its dimension lines and labels give those
# numbers, and its R is what roller-radius prints for its d, m and g.  The
# README's example session is that run, as the terminal shows it.  Built
# for another processor, roller-radius runs under $EMULATOR (qemu-user).
#
# usage: [EMULATOR=qemu-aarch64...] figure_test.sh figure.svg README.md roller-radius
set -euo pipefail
svg=$1 readme=$2 calc=$3
fail() { echo "figure: $*" >&2; exit 1; }

flat=$(tr '\n' ' ' <"$svg")
# attr ID NAME: an attribute of the element with that id.
attr() {
	local v
	v=$(grep -o "<[a-z]* [^>]*id=\"$1\"[^>]*>" <<<"$flat" | grep -o " $2=\"[^\"]*\"" | cut -d'"' -f2)
	[ -n "$v" ] || fail "no $2 on #$1"
	echo "$v"
}
# label ID: the number in the text "x = number" of that id.
label() {
	local v
	v=$(grep -o "id=\"$1\"[^>]*>[^<]*<" <<<"$flat" | sed 's/.*= *\([-0-9.]*\)<$/\1/')
	[ -n "$v" ] || fail "no label #$1"
	echo "$v"
}
d=$(label label-d) m=$(label label-m) g=$(label label-g) R=$(label label-R)
base=$(attr base y1) base2=$(attr base y2)
lx=$(attr roller-left cx) ly=$(attr roller-left cy) lr=$(attr roller-left r)
rx=$(attr roller-right cx) ry=$(attr roller-right cy) rr=$(attr roller-right r)
ax=$(attr arc cx) ay=$(attr arc cy) ar=$(attr arc r)
m1=$(attr dim-m x1) m2=$(attr dim-m x2) g1=$(attr dim-g y1) g2=$(attr dim-g y2)
d1=$(attr dim-d y1) d2=$(attr dim-d y2)

# Within 1e-4, the precision of the printed radius.
awk -v d="$d" -v m="$m" -v g="$g" -v R="$R" -v base="$base" -v base2="$base2" \
	-v lx="$lx" -v ly="$ly" -v lr="$lr" -v rx="$rx" -v ry="$ry" -v rr="$rr" \
	-v ax="$ax" -v ay="$ay" -v ar="$ar" -v m1="$m1" -v m2="$m2" -v g1="$g1" -v g2="$g2" \
	-v d1="$d1" -v d2="$d2" '
	function abs(x) { return x < 0 ? -x : x }
	function check(what, got, want) {
		if (abs(got - want) > 1e-4) { printf "figure: %s is %.6g, not %.6g\n", what, got, want; bad = 1 }
	}
	BEGIN {
		check("the base", base2, base)
		check("the left roller diameter", 2 * lr, d); check("the right roller diameter", 2 * rr, d)
		check("the left roller height", ly - lr, base); check("the right roller height", ry - rr, base)
		check("the measurement across the rollers", (rx + rr) - (lx - lr), m)
		check("the gap below the arc", ay - ar - base, g)
		check("the arc radius", ar, R)
		check("the arc to the left roller", sqrt((ax - lx)^2 + (ay - ly)^2), ar + lr)
		check("the arc to the right roller", sqrt((ax - rx)^2 + (ay - ry)^2), ar + rr)
		check("the dimension m", m2 - m1, m); check("its left end", m1, lx - lr)
		check("the dimension g", g2 - g1, g); check("its foot", g1, base)
		check("the dimension d", d2 - d1, d); check("its foot", d1, base)
		exit bad
	}' >&2 || exit 1

# The radius that roller-radius prints for the figure's replies.
# shellcheck disable=SC2086  # the emulator may be a command with its arguments
out=$(printf '%s\n' "$d" "$m" "$g" | ${EMULATOR:-} "$calc")
[[ $out == *$'\nRadius of curvature = '"$R" ]] || fail "roller-radius prints, for d = $d, m = $m, g = $g: $out"

# The same run as it shows at a terminal, each reply after its prompt.
for reply in "$d" "$m" "$g"; do
	out=${out/'? '/'?'$'\x01'"$reply"$'\n'}
done
session=$(printf '$ roller-radius\n%s' "${out//$'\x01'/ }")
readme_session=$("$(dirname "$0")/readme_block.sh" "$readme" session)
[ "$readme_session" = "$session" ] || fail "the README's session is not the run:"$'\n'"$session"
grep -q 'docs/roller-radius.svg' "$readme" || fail "the README does not show the figure"
echo "the figure is to scale and its radius is the program's"
