# Writes a Debian changelog from CHANGELOG.md, an entry per version and
# newest first as there.  CHANGELOG.md is written in this form alone:
#
#   ## 0.2.0 (2027-01-15)      a version, and the day it came out, or
#   ## 0.2.0 (unreleased)      ... the one being made, dated today
#   ### The library            a group of changes
#   - What changed, on one     a change, its text wrapped and indented
#     or more lines.           by two
#
# Anything else (the title, its introduction, blank lines) is left out.
#
# usage: awk -v package=NAME -v release=N -v maintainer='NAME <MAIL>'
#            -v today='RFC 5322 DATE' -f changelog.awk CHANGELOG.md
function close_entry() {
	if (version != "")
		printf "\n -- %s  %s\n", maintainer, date
}
/^## / {
	close_entry()
	if (version != "")
		print ""
	version = $2
	day = $3
	gsub(/[()]/, "", day)
	if (day == "unreleased") {
		date = today
	} else {
		command = "date -u -R -d " day
		if ((command | getline date) <= 0) {
			print "changelog.awk: no date in: " $0 > "/dev/stderr"
			exit 1
		}
		close(command)
	}
	printf "%s (%s-%s) stable; urgency=medium\n\n", package, version, release
	indent = "  "
	next
}
/^### / {
	sub(/^### /, "")
	printf "  * %s:\n", $0
	indent = "    "
	next
}
/^- / {
	sub(/^- /, "")
	printf "%s%s %s\n", indent, indent == "  " ? "*" : "-", $0
	next
}
/^  [^ ]/ && version != "" {
	sub(/^  /, "")
	printf "%s  %s\n", indent, $0
}
END { close_entry() }
