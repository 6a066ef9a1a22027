#!/usr/bin/env bash
# The packages of a Windows build, as a Windows user gets them, after
# cpack in the build: the ZIP holds one folder with the program and the
# user's files, README.txt and LICENSE.txt in CR LF text and the figure;
# README.txt's session is what the program prints, and names no file that
# the user does not get.  The installer needs no administrator; under Wine
# it installs silently (/S) the same files under the user's programs
# folder, with the Start-menu entry and the uninstaller that "Apps and
# features" lists; the installed program runs the README's example; and
# the silent uninstall leaves the user's folders as they were.  Wine's
# server must be running, with its prefix set up (WINEPREFIX).
#
# usage: windows_package_test.sh windows-build
set -euo pipefail
build=$1
export WINEDEBUG=${WINEDEBUG:--all}
fail() { echo "windows_package: $*" >&2; exit 1; }
zip=$(echo "$build"/roller-radius-*-win64.zip)
installer=${zip%.zip}.exe
[[ -f $zip && -f $installer ]] || fail "no ZIP and installer in $build (cpack)"
package=$(basename "$zip" .zip)
work=$build/package-test
rm -rf "$work"
mkdir -p "$work/zip"
as_lf() { sed 's/\r$//'; }
# listing DIR: the names in the folder, hidden ones too, one a line.
listing() { (cd "$1" && LC_ALL=C ls -A); }
user_files=$(printf '%s\n' README.txt LICENSE.txt roller-radius.exe roller-radius.svg | LC_ALL=C sort)

# crlf_text FILE: printable ASCII text, each line ending in CR LF, the
# last one too.
crlf_text() {
	[ -z "$(LC_ALL=C tr -d '\r\n -~' <"$1")" ] || fail "$1 is not plain ASCII text"
	if as_lf <"$1" | grep -q $'\r'; then
		fail "$1 has a CR that ends no line"
	fi
	if grep -q $'[^\r]$' "$1" || grep -qx '' "$1"; then
		fail "$1 has a line that does not end in CR LF"
	fi
	[ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$1 does not end in CR LF"
}

# example PROGRAM: the README's example, replies 10, 50 and 6.2348, gives
# the radius 50.0006.
example() {
	local out
	out=$(printf '10\n50\n6.2348\n' | wine "$1" | as_lf)
	[[ $out == *$'\nRadius of curvature = 50.0006' ]] || fail "$1 printed: $out"
}

# The ZIP.
zip=$(realpath "$zip") installer=$(realpath "$installer")
(cd "$work/zip" && cmake -E tar xf "$zip")
[ "$(listing "$work/zip")" = "$package" ] || fail "$zip does not hold the one folder $package"
dir=$work/zip/$package
[ "$(listing "$dir")" = "$user_files" ] || fail "$zip holds: $(listing "$dir" | xargs)"
crlf_text "$dir/README.txt"
crlf_text "$dir/LICENSE.txt"
cmp "$dir/roller-radius.svg" "$(dirname "$0")/../docs/roller-radius.svg" || fail "the figure is not docs/roller-radius.svg"
# Statically linked, it imports from Windows' own DLLs only.
dlls=$(x86_64-w64-mingw32-objdump -p "$dir/roller-radius.exe" | awk '/DLL Name/ { print $3 }' | sort | xargs)
[ "$dlls" = "KERNEL32.dll msvcrt.dll" ] || fail "roller-radius.exe needs $dlls"
example "$dir/roller-radius.exe"

# README.txt's session, indented, is the program's run for its replies as
# a console shows it, each reply after its prompt.
session=$(as_lf <"$dir/README.txt" |
	awk '/^    Diameter of rollers/ { on = 1 } on { print substr($0, 5) } on && /^    Radius of curvature/ { exit }')
mapfile -t replies < <(head -n 3 <<<"$session" | sed 's/.*? //')
out=$(printf '%s\n' "${replies[@]}" | wine "$dir/roller-radius.exe" | as_lf)
for reply in "${replies[@]}"; do
	out=${out/'? '/'?'$'\x01'"$reply"$'\n'}
done
[[ -n $session && $session == "${out//$'\x01'/ }" ]] ||
	fail "README.txt's session is not the program's run:"$'\n'"${out//$'\x01'/ }"
# Every file that README.txt names is one that the user gets, or one of
# the user's own in its examples.
for file in $(as_lf <"$dir/README.txt" | grep -oE '[A-Za-z0-9@._-]+\.(exe|txt|svg|md|zip)' | sort -u); do
	case $file in
	"$package.zip" | "$package.exe" | Uninstall.exe | measurements.txt | two-parts.txt | result.txt) ;;
	*) grep -qx -- "$file" <<<"$user_files" || fail "README.txt names $file, which the user does not get" ;;
	esac
done
echo "$zip: $(xargs <<<"$user_files"), in CR LF text but for the program and the figure"

# The installer asks for no administrator.
grep -qa 'requestedExecutionLevel level="asInvoker"' "$installer" ||
	fail "$installer asks for more than the user's rights"

# Where it installs, for this Wine user.
windows_path() { wine cmd /c echo "$1" | tr -d '\r'; }
programs_folder=$(windows_path '%LOCALAPPDATA%')\\Programs\\roller-radius
installed=$(winepath -u "$programs_folder")
entry=$(winepath -u "$(windows_path '%APPDATA%')\\Microsoft\\Windows\\Start Menu\\Programs\\Roller radius.lnk")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\roller-radius'
profile=$(winepath -u "$(windows_path '%USERPROFILE%')")
temp=$(winepath -u "$(windows_path '%TEMP%')")
registered() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v v="$1" '$1 == v { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'; }
# What the user's profile holds, but for the temporary files that Wine and
# the uninstaller, which runs from a copy there, leave.
profile_files() { find "$profile" -path "$temp" -prune -o -print | LC_ALL=C sort; }

# What an earlier run that failed may have left.
if [ -e "$installed" ] || [ -e "$entry" ] || wine reg query "$key" >/dev/null 2>&1; then
	echo "removing what an earlier install left"
	rm -rf "$installed" "$entry"
	wine reg delete "$key" /f >/dev/null 2>&1 || true
fi
profile_files >"$work/profile-before"

# eventually TEST: waits up to a minute for the test to pass.
eventually() {
	local i
	for ((i = 0; i < 300; i++)); do
		"$@" && return 0
		sleep 0.2
	done
	return 1
}

wine "$installer" /S
eventually test -f "$installed/Uninstall.exe" || fail "the silent install put no uninstaller in $installed"
[ "$(listing "$installed")" = "$(printf '%s\nUninstall.exe\n' "$user_files" | LC_ALL=C sort)" ] ||
	fail "$installed holds: $(listing "$installed" | xargs)"
for file in $user_files; do
	cmp "$dir/$file" "$installed/$file" || fail "the installed $file is not the ZIP's"
done
crlf_text "$installed/README.txt"
crlf_text "$installed/LICENSE.txt"
[ -f "$entry" ] || fail "no Start-menu entry $entry"
strings -a "$entry" | grep -qxF "$programs_folder\\roller-radius.exe" ||
	fail "the Start-menu entry does not start $programs_folder\\roller-radius.exe"
[ "$(registered DisplayName)" = roller-radius ] || fail "Apps and features lists no roller-radius"
version=${package#roller-radius-}
[ "$(registered DisplayVersion)" = "${version%-win64}" ] || fail "Apps and features has the version $(registered DisplayVersion)"
[ "$(registered UninstallString)" = "\"$programs_folder\\Uninstall.exe\"" ] ||
	fail "Apps and features has the uninstaller as $(registered UninstallString)"
[ "$(registered InstallLocation)" = "$programs_folder" ] || fail "the install location is $(registered InstallLocation)"
example "$installed/roller-radius.exe"
echo "$installer: installed for the user in $programs_folder, with 'Roller radius' in the Start menu"

# The uninstaller copies itself elsewhere and goes on from there.
wine "$installed/Uninstall.exe" /S
eventually test ! -e "$installed" || fail "the silent uninstall left $installed: $(listing "$installed" | xargs)"
[ ! -e "$entry" ] || fail "the silent uninstall left the Start-menu entry"
! wine reg query "$key" >/dev/null 2>&1 || fail "the silent uninstall left $key"
profile_files >"$work/profile-after"
diff "$work/profile-before" "$work/profile-after" >&2 || fail "the user's profile is not as it was before the install"
rm -rf "$work"
echo "the silent uninstall removes all that the installer put there"
