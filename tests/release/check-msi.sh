#!/usr/bin/env bash
# check-msi.sh <work folder of make-releases.sh>
# The signed packages under Wine's msiexec, in a throwaway prefix of their
# own: an installation into the default folder and its removal; an older
# version installed into an adapter folder whose path holds blanks, upgraded
# in place, a downgrade refused, and the removal of what is left. Every
# installation holds the archive's programs, guide and notices byte for byte,
# one Add/Remove Programs entry with the folder as its InstallLocation, and
# the folder once at the end of the system PATH; every removal leaves the
# files, the uninstall entries and PATH as they were, the adapter's log and
# its backup included. The older version's steps need the older package,
# which QOR_RELEASES=once does not make.
set -euo pipefail

work=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/lib/common.sh"

source "$work/releases.env"
older=$QOR_RELEASE_OLDER
if [ -n "$older" ]; then
  source "$older/build/mingw-x86/release.env"
  older_version=$QOR_VERSION
  older_msi="$work/older-dist/$QOR_PACKAGE_FILE_NAME.msi"
  older_zip="$work/older-dist/$QOR_PACKAGE_FILE_NAME.zip"
fi
source "$QOR_RELEASE_TREE/build/mingw-x86/release.env"
newer_version=$QOR_VERSION
newer_msi="$work/dist/$QOR_PACKAGE_FILE_NAME.msi"
newer_zip="$work/dist/$QOR_PACKAGE_FILE_NAME.zip"
installed_files=(qorcheck.exe qorgroups.exe qorlog.exe qormodule.exe qorprobe.exe admin-guide.md THIRD-PARTY-NOTICES.txt)
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

scratch=$(mktemp -d)
export WINEPREFIX="$work/wineprefix"
rm -rf "$WINEPREFIX"
qor_start_wine
trap 'qor_stop_wine; rm -rf "$scratch"' EXIT

drive_c="$WINEPREFIX/drive_c"
default_folder="$drive_c/Program Files (x86)/qor"
default_windows_folder='C:\Program Files (x86)\qor\'
adapter_folder="$drive_c/Program Files/VMware/VMware vCenter Site Recovery Manager/storage/sra/VelcoraTessavarManager"
adapter_windows_folder='C:\Program Files\VMware\VMware vCenter Site Recovery Manager\storage\sra\VelcoraTessavarManager\'
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'

wine_path() {
  printf 'Z:%s' "$1" | tr / '\\'
}

# run_msiexec <arguments...>: msiexec's exit code, which Wine cuts to 8 bits.
run_msiexec() {
  local status=0
  qor_wine msiexec "$@" /qn >/dev/null 2>&1 </dev/null || status=$?
  echo "$status"
}

# The uninstall entries in both registry views (Wine's installer writes a
# 32-bit package's entry in the 32-bit one; the test need not depend on it)
# and the folder the package remembers. Only entries count: Wine's msiexec
# leaves an empty Uninstall key behind once a package was installed.
uninstall_entries() {
  local view
  for view in 32 64; do
    qor_wine reg query "$uninstall_key" /reg:$view 2>/dev/null | tr -d '\r' |
      grep -F "${uninstall_key/HKLM/HKEY_LOCAL_MACHINE}\\" | sed "s/^/view $view: /" || true
  done
  qor_wine reg query 'HKLM\SOFTWARE\Velcora' /s /reg:32 2>/dev/null | tr -d '\r' | grep -v '^$' || true
}

# Everything on drive C: folders by name, files by name, size and time of
# change. Not the precompiled setup files (windows/inf/*.pnf) that the
# prefix's device setup writes in the background for a few seconds after it
# has booted: a package never writes them, and a snapshot can fall in between.
file_tree() {
  (cd "$drive_c" && find . -path './windows/inf/*.pnf' -prune -o -type d -printf '%y %p\n' -o -printf '%y %p %s %T@\n' |
    LC_ALL=C sort)
}

state() {
  file_tree
  uninstall_entries
}

registry_value() {
  qor_wine reg query "$1" /v "$2" /reg:"$3" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# listed_value <reg query /s output> <key, as reg prints it> <name>: the value
# of that name in that key of the listing.
listed_value() {
  awk -v key="$2" -v name="$3" '
    $0 == key { inside = 1; next }
    inside && /^$/ { exit }
    inside && $1 == name && $2 ~ /^REG_/ { sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, ""); print; exit }' <<<"$1"
}

# check_installed <folder> <its Windows name> <zip> <version>: the folder holds
# the archive's files byte for byte; one entry in Add/Remove Programs shows
# the product, version and publisher; the package remembers the folder. The
# entries of each view are read with one start of reg, not one a value.
check_installed() {
  local folder=$1 windows_folder=$2 zip=$3 version=$4 file
  rm -rf "$scratch/unzipped"
  mkdir "$scratch/unzipped"
  (cd "$scratch/unzipped" && unzip -q "$zip")
  for file in "${installed_files[@]}"; do
    cmp -s "$folder/$file" "$scratch/unzipped/$file" || fail "$version: $folder/$file is not the archive's $file"
  done

  local entries=() view key listing entry_listing="" entry_key=""
  local entry_prefix="${uninstall_key/HKLM/HKEY_LOCAL_MACHINE}\\"
  for view in 32 64; do
    listing=$(qor_wine reg query "$uninstall_key" /s /reg:$view 2>/dev/null | tr -d '\r')
    while read -r key; do
      # The entries only, not keys of theirs.
      [[ ${key#"$entry_prefix"} == *\\* ]] && continue
      if [ "$(listed_value "$listing" "$key" DisplayName)" = "$QOR_PRODUCT_NAME" ]; then
        entries+=("$view $key")
        entry_listing=$listing
        entry_key=$key
      fi
    done < <(grep -F "$entry_prefix" <<<"$listing" || true)
  done
  if [ ${#entries[@]} -ne 1 ]; then
    fail "$version: ${#entries[@]} Add/Remove Programs entries named \"$QOR_PRODUCT_NAME\": ${entries[*]}"
  else
    local shown
    shown=$(listed_value "$entry_listing" "$entry_key" DisplayVersion)
    [ "$shown" = "$version" ] || fail "$version: Add/Remove Programs shows version $shown"
    shown=$(listed_value "$entry_listing" "$entry_key" Publisher)
    [ "$shown" = "$QOR_PUBLISHER" ] || fail "$version: Add/Remove Programs shows publisher $shown"
    shown=$(listed_value "$entry_listing" "$entry_key" InstallLocation)
    [ "$shown" = "$windows_folder" ] || fail "$version: Add/Remove Programs shows InstallLocation $shown"
  fi

  [ "$(registry_value 'HKLM\SOFTWARE\Velcora\qor' InstallDir 32)" = "$windows_folder" ] ||
    fail "$version: the package remembers $(registry_value 'HKLM\SOFTWARE\Velcora\qor' InstallDir 32), not $windows_folder"
}

# The system PATH as stored: its type, a blank, its value. PATH is always
# there: a reg that printed none of it ends the test, rather than its PATH
# being taken for an empty one.
system_path() {
  local value
  value=$(qor_wine reg query "$environment_key" /v PATH 2>/dev/null | tr -d '\r' |
    sed -n 's/^    PATH    \(REG_[A-Z_]*\)    /\1 /p')
  if [ -z "$value" ]; then
    echo "FAIL: reg printed no system PATH" >&2
    exit 1
  fi
  printf '%s\n' "$value"
}

# Its entries, one a line, without empty ones.
path_entries() {
  tr ';' '\n' <<<"${1#* }" | grep -v '^$' || true
}

# expect_path_with <what> <PATH before> <folder>: the folder is on PATH once,
# at its end, and everything before it is as it was, type included.
expect_path_with() {
  local what=$1 before=$2 folder=$3 after
  after=$(system_path)
  if [ "${after:0:${#before}}" != "$before" ] ||
    [ "$(path_entries "$after")" != "$(path_entries "$before")"$'\n'"$folder" ]; then
    fail "$what: PATH is not the one before with $folder once at its end:"$'\n'"before: $before"$'\n'"after:  $after"
  fi
}

# expect_path_as_before <what> <PATH before>: PATH as it was. Wine's msiexec
# takes the folder out but leaves the separator that stood before it, one for
# each installation it removed (an upgrade removes one): those separators
# at the end are the only difference allowed.
expect_path_as_before() {
  local what=$1 before=$2 after
  after=$(system_path)
  if [ "$after" != "$before" ] && ! [[ "${after:${#before}}" =~ ^\;+$ && "${after:0:${#before}}" == "$before" ]]; then
    fail "$what did not leave PATH as it was:"$'\n'"before: $before"$'\n'"after:  $after"
  elif [ "$after" != "$before" ]; then
    echo "  (Wine's msiexec left ${after:${#before}} at the end of PATH)"
  fi
}

# expect_status <what> <expected> <actual>
expect_status() {
  [ "$3" = "$2" ] || fail "$1 ended with $3, expected $2"
}

expect_state() {
  local what=$1 before=$2
  state >"$scratch/after"
  if ! diff -u "$before" "$scratch/after" >"$scratch/difference"; then
    fail "$what did not leave the files and uninstall entries as they were:"$'\n'"$(cat "$scratch/difference")"
  fi
}

# Wine's msiexec takes an appended PATH entry out on uninstall whether or
# not the Environment row asks for it ("-" in its name); Windows' installer
# only when it does. So the row itself is checked: the folder at the end of
# the system PATH, set on install, taken out on uninstall.
environment_row=$(printf 'CommandsOnPath\t=-*PATH\t[~];[INSTALLDIR]\tRememberInstallDir')
for msi in "$newer_msi" ${older:+"$older_msi"}; do
  [ "$(msiinfo export "$msi" Environment | tr -d '\r' | sed 1,3d)" = "$environment_row" ] ||
    fail "$(basename "$msi")'s Environment table is not the one row expected:"$'\n'"$(msiinfo export "$msi" Environment)"
done

# Windows always has the installer's cache folder; Wine makes it at the first
# installation.
mkdir -p "$drive_c/windows/Installer"

# PATH holds, besides the system's folders, an entry that our folder's name
# begins and one with a variable: neither may be touched.
original_path=$(system_path)
qor_wine reg add "$environment_key" /v PATH /t "${original_path%% *}" /f \
  /d "${original_path#* };C:\Program Files (x86)\qor\tools;%ProgramFiles%\Java\bin" >/dev/null 2>&1

echo "default folder: install $newer_version, uninstall with the package"
state >"$scratch/fresh"
fresh_path=$(system_path)
expect_status "installing $newer_version" 0 "$(run_msiexec /i "$(wine_path "$newer_msi")")"
check_installed "$default_folder" "$default_windows_folder" "$newer_zip" "$newer_version"
[ "$(system_path)" = "$fresh_path;$default_windows_folder" ] ||
  fail "installing $newer_version: PATH is not the one before with $default_windows_folder appended:"$'\n'"$(system_path)"
expect_status "uninstalling $newer_version" 0 "$(run_msiexec /x "$(wine_path "$newer_msi")")"
expect_state "uninstalling from the default folder" "$scratch/fresh"
expect_path_as_before "uninstalling from the default folder" "$fresh_path"

if [ -z "$older" ]; then
  [ "$failures" -eq 0 ] || exit 1
  echo "the package installs and uninstalls cleanly, PATH included (QOR_RELEASES=once made no older version to upgrade from)"
  exit 0
fi

echo "adapter folder: install $older_version, upgrade to $newer_version, refuse $older_version, uninstall by product code"
mkdir -p "$adapter_folder/log"
echo "adapter class archive" >"$adapter_folder/SrmAdapter.jar"
printf 'a record of the log\r\n' >"$adapter_folder/log/sracmd.log"
printf 'a record of the backup\r\n' >"$adapter_folder/log/sracmd.log.bak"
state >"$scratch/adapter"
adapter_path=$(system_path)
sha256sum "$adapter_folder/SrmAdapter.jar" "$adapter_folder"/log/* >"$scratch/adapter-files"

expect_status "installing $older_version" 0 \
  "$(run_msiexec /i "$(wine_path "$older_msi")" "INSTALLDIR=$adapter_windows_folder")"
check_installed "$adapter_folder" "$adapter_windows_folder" "$older_zip" "$older_version"
expect_path_with "installing $older_version" "$adapter_path" "$adapter_windows_folder"

expect_status "upgrading to $newer_version" 0 "$(run_msiexec /i "$(wine_path "$newer_msi")")"
check_installed "$adapter_folder" "$adapter_windows_folder" "$newer_zip" "$newer_version"
expect_path_with "upgrading to $newer_version" "$adapter_path" "$adapter_windows_folder"
[ ! -e "$default_folder" ] || fail "the upgrade installed into the default folder instead of in place"
upgraded_path=$(system_path)

# 1603, the installer's failure, cut to 8 bits by Wine. The log shows that
# the downgrade check refused it; the message it shows is in the package.
expect_status "installing $older_version over $newer_version" 67 \
  "$(run_msiexec /i "$(wine_path "$older_msi")" /l*v "$(wine_path "$scratch/downgrade.log")")"
grep -aq 'WIX_DOWNGRADE_DETECTED = {' "$scratch/downgrade.log" ||
  fail "the downgrade was refused, but not by the downgrade check"
downgrade_condition=$(printf 'NOT WIX_DOWNGRADE_DETECTED\t%s' \
  "A newer version of [ProductName] is already installed. Uninstall it before you install version $older_version.")
msiinfo export "$older_msi" LaunchCondition | tr -d '\r' | grep -qxF "$downgrade_condition" ||
  fail "the package has no clear downgrade message: $(msiinfo export "$older_msi" LaunchCondition)"
check_installed "$adapter_folder" "$adapter_windows_folder" "$newer_zip" "$newer_version"
downgrade_path=$(system_path)
[ "$downgrade_path" = "$upgraded_path" ] ||
  fail "the refused downgrade changed PATH:"$'\n'"before: $upgraded_path"$'\n'"after:  $downgrade_path"

product_code=$(msiinfo export "$newer_msi" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r')
expect_status "uninstalling $newer_version by its product code" 0 "$(run_msiexec /x "$product_code")"
expect_state "uninstalling from the adapter folder" "$scratch/adapter"
expect_path_as_before "uninstalling from the adapter folder" "$adapter_path"
sha256sum --quiet -c "$scratch/adapter-files" || fail "the uninstall changed the adapter's own files"

[ "$failures" -eq 0 ] || exit 1
echo "the packages install, upgrade, refuse a downgrade and uninstall cleanly, PATH included"
