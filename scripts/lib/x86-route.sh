# The emulated route for the shipped 32-bit programs. This machine's kernel
# cannot run 32-bit Linux code, so Debian's i386 Wine runs under qemu-i386
# (user mode) from a private folder, in prefixes made by the native wine64
# and served by the native wineserver. Source it after common.sh.

QOR_X86_ROUTE="$QOR_ROOT/build/x86-route"
QOR_X86_WINE_ROOT="$QOR_X86_ROUTE/root"
# The prefixes the route's programs run in; their 32-bit DLLs come from the root.
QOR_X86_PREFIXES="$QOR_ROOT/build/wineprefix-x86"
# The 32-bit test suite's prefixes: this, followed by 0, 1, ...
QOR_X86_SUITE_PREFIX="$QOR_X86_PREFIXES/suite"
QOR_X86_LOADER="$QOR_X86_WINE_ROOT/usr/lib/wine/wine"
# Where Wine's loader looks for its preloader when it starts a child process;
# our stand-in there hands the loader to the emulator. A 32-bit program runs
# as: "$QOR_X86_STARTER" "$QOR_X86_LOADER" PROGRAM.exe ARGUMENTS...
QOR_X86_STARTER="$QOR_X86_WINE_ROOT/usr/lib/wine/wine-preloader"

# The emulator: qemu-i386 10 from the backports suite of the machine's Debian
# release. Debian 12's own 7.2 spends a minute on each start of Wine (its
# address-space reservation); 10 takes a fraction of a second. The package is
# unpacked, not installed: its binary is static and needs nothing else.
QOR_X86_QEMU_PACKAGE=qemu-user
QOR_X86_QEMU_VERSION='1:10.0.2+ds-2+deb13u1~bpo12+1'
QOR_X86_QEMU_ROOT="$QOR_X86_ROUTE/qemu"
QOR_X86_QEMU="$QOR_X86_QEMU_ROOT/usr/bin/qemu-i386"

# The i386 packages the programs load: the loader, Wine's libraries and DLLs,
# the Linux libraries those link, and FreeType, without which the command
# interpreter's start prints a complaint on standard error. Anything more
# (sound, graphics) only costs download time.
QOR_X86_WINE_PACKAGES=(wine32 libwine libc6 libgcc-s1 libunwind8 liblzma5 libfreetype6 libpng16-16 zlib1g libbrotli1)

# apt with a state of its own in the folder given (under build/), then
# apt-get's options and arguments: the machine's own package state is
# neither read nor changed.
qor_x86_private_apt() {
  local state=$1
  shift
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
  [ -f "$state/status" ] || : >"$state/status"
  apt-get -q -o Debug::NoLocking=1 -o APT::Sandbox::User=root \
    -o Dir::State="$state" -o Dir::State::Lists="$state/lists" -o Dir::State::status="$state/status" \
    -o Dir::Cache="$state/cache" "$@"
}

# The i386 packages, from the machine's own sources.
qor_x86_apt() {
  qor_x86_private_apt "$QOR_X86_ROUTE/apt" -o APT::Architecture=i386 -o APT::Architectures=i386 "$@"
}

# The machine's Debian release, by its code name (bookworm).
qor_x86_debian_codename() {
  (. /etc/os-release && echo "$VERSION_CODENAME")
}

# The machine's Debian archive: the address its apt sources (one-line lists or
# deb822 files alike) give for the release's own suite.
qor_x86_debian_archive() {
  apt-get --no-release-info indextargets --format '$(TARGET_OF) $(RELEASE) $(REPO_URI)' |
    awk -v release="$(qor_x86_debian_codename)" '$1 == "deb" && $2 == release { print $3; exit }'
}

# apt for the host's architecture with a sources list of its own, naming only
# the backports suite of the machine's archive.
qor_x86_backports_apt() {
  local state="$QOR_X86_ROUTE/qemu-apt"
  mkdir -p "$state/sources.list.d"
  qor_x86_private_apt "$state" -o Dir::Etc::SourceList="$state/sources.list" \
    -o Dir::Etc::SourceParts="$state/sources.list.d" "$@"
}

# Downloads the pinned qemu-user (kept between runs) and unpacks it.
qor_x86_prepare_qemu() {
  local stamp="$QOR_X86_QEMU_ROOT.unpacked"
  if [ -x "$QOR_X86_QEMU" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$QOR_X86_QEMU_VERSION" ]; then
    return 0
  fi
  local archive codename
  archive=$(qor_x86_debian_archive)
  codename=$(qor_x86_debian_codename)
  if [ -z "$archive" ]; then
    echo "no apt source of this machine serves Debian's $codename suite: cannot fetch $QOR_X86_QEMU_PACKAGE" >&2
    return 1
  fi
  echo "Fetching $QOR_X86_QEMU_PACKAGE $QOR_X86_QEMU_VERSION from ${codename}-backports for the emulated route"
  mkdir -p "$QOR_X86_ROUTE/qemu-apt"
  echo "deb $archive ${codename}-backports main" >"$QOR_X86_ROUTE/qemu-apt/sources.list"
  qor_x86_backports_apt update -qq >/dev/null
  local debs="$QOR_X86_ROUTE/debs"
  mkdir -p "$debs"
  (cd "$debs" && qor_x86_backports_apt download "$QOR_X86_QEMU_PACKAGE=$QOR_X86_QEMU_VERSION" >/dev/null)
  local file
  file=$(qor_x86_backports_apt download --print-uris "$QOR_X86_QEMU_PACKAGE=$QOR_X86_QEMU_VERSION" | awk '{ print $2 }')
  # Only qemu-i386 is kept of the package's emulators.
  local unpacked="$QOR_X86_ROUTE/qemu-user"
  rm -rf "$QOR_X86_QEMU_ROOT" "$unpacked"
  dpkg -x "$debs/$file" "$unpacked"
  mkdir -p "$(dirname "$QOR_X86_QEMU")"
  mv "$unpacked/usr/bin/qemu-i386" "$QOR_X86_QEMU"
  rm -rf "$unpacked"
  echo "$QOR_X86_QEMU_VERSION" >"$stamp"
}

# Downloads the packages (kept between runs) and unpacks them into the root,
# and the emulator beside it.
qor_x86_prepare_root() {
  qor_x86_prepare_qemu
  # The i386 Wine must speak the same protocol as the native wineserver.
  local version
  version=$(dpkg-query -W -f='${Version}' wine64)
  local wanted=() package
  for package in "${QOR_X86_WINE_PACKAGES[@]}"; do
    case "$package" in
      wine32 | libwine) wanted+=("$package=$version") ;;
      *) wanted+=("$package") ;;
    esac
  done
  local debs="$QOR_X86_ROUTE/debs"
  mkdir -p "$debs"
  qor_x86_apt update -qq >/dev/null
  local files
  files=$(qor_x86_apt download --print-uris "${wanted[@]}" | awk '{ print $2 }')
  local stamp="$QOR_X86_ROUTE/root.unpacked"
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$files" ]; then
    echo "Fetching and unpacking Debian's i386 Wine $version for the emulated route"
    # Kept between runs: apt-get download skips what the folder already holds.
    (cd "$debs" && qor_x86_apt download "${wanted[@]}" >/dev/null)
    qor_x86_unpack_root "$debs" "$files"
    echo "$files" >"$stamp"
  fi
  qor_x86_write_starter
}

# Unpacks the downloaded packages named into a new root; the prefixes made
# from the old one go with it.
qor_x86_unpack_root() {
  local debs=$1 files=$2
  rm -rf "$QOR_X86_WINE_ROOT" "$QOR_X86_PREFIXES"
  mkdir -p "$QOR_X86_WINE_ROOT"
  local deb
  for deb in $files; do
    dpkg -x "$debs/$deb" "$QOR_X86_WINE_ROOT"
  done
  # Debian's libwine makes its zlib1.dll at install time (a script that dpkg -x
  # does not run): take the one the native libwine made for i386.
  cp /usr/lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll "$QOR_X86_WINE_ROOT/usr/lib/i386-linux-gnu/wine/i386-windows/"
}

# Written on every run, so a change here reaches a kept root too.
qor_x86_write_starter() {
  # Wine starts a child process by executing its preloader, else its loader:
  # both 32-bit Linux programs, which this kernel refuses. A script in the
  # preloader's place runs the loader under the emulator instead.
  # WINELOADERNOEXEC keeps the loader from executing itself again. The
  # emulator finds the root's files for most calls but not for stat, so the
  # dynamic linker would take the root's library folders for missing ones
  # (FreeType's libz was not found): they are named by their real paths.
  local libraries="$QOR_X86_WINE_ROOT/lib/i386-linux-gnu:$QOR_X86_WINE_ROOT/usr/lib/i386-linux-gnu"
  # Replaced whole, by a rename: a run in progress may be starting programs.
  cat >"$QOR_X86_STARTER.new" <<EOF
#!/bin/sh
WINELOADERNOEXEC=1 LD_LIBRARY_PATH="$libraries" exec "$QOR_X86_QEMU" -L "$QOR_X86_WINE_ROOT" "\$@"
EOF
  chmod +x "$QOR_X86_STARTER.new"
  mv "$QOR_X86_STARTER.new" "$QOR_X86_STARTER"
}

# True when the root and the emulator are unpacked and the starter written.
qor_x86_route_ready() {
  [ -f "$QOR_X86_ROUTE/root.unpacked" ] && [ -x "$QOR_X86_STARTER" ] && [ -x "$QOR_X86_QEMU" ]
}

# True when the prefix in WINEPREFIX was made by wine64, holds the 32-bit
# DLLs and has its persistent server running. An emulated program started in
# any other would make a 32-bit prefix of its own, or a server of its own.
qor_x86_prefix_ready() {
  local socket
  [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] &&
    socket=$(qor_x86_server_socket) && [ -S "$socket" ]
}

# The folder that holds the wineserver's socket for the current WINEPREFIX:
# Debian's wine keeps it in a temporary folder named in the prefix.
qor_x86_server_socket() {
  local folder device inode
  folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 1
  read -r device inode < <(stat -c '%d %i' "$WINEPREFIX")
  printf '%s/%s/server-%x-%x/socket\n' "${TMPDIR:-/tmp}" "$folder" "$device" "$inode"
}

# Boots the prefix in WINEPREFIX once, gives it the 32-bit DLLs and starts
# its persistent server and services.
qor_x86_start_prefix() {
  mkdir -p "$WINEPREFIX"
  # A server left by a run that was killed would keep the wait below waiting.
  qor_x86_stop_prefix
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$QOR_WINE" wineboot -i >/dev/null 2>&1
    # Hard links: the same files, without another half gigabyte.
    cp -al "$QOR_X86_WINE_ROOT/usr/lib/i386-linux-gnu/wine/i386-windows/." "$WINEPREFIX/drive_c/windows/syswow64/"
  fi
  # wineboot's own server runs with -p0: a persistent one started before it
  # has gone quietly exits, and each emulated program then starts a server
  # of its own.
  wineserver -w
  wineserver -p >/dev/null 2>&1 </dev/null &
  local socket tries=0
  socket=$(qor_x86_server_socket) || true
  while [ -z "$socket" ] || [ ! -S "$socket" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "no wineserver socket for $WINEPREFIX" >&2
      return 1
    fi
    sleep 0.1
    socket=$(qor_x86_server_socket) || true
  done
  # Services start with the first program: started now, they never hold a
  # program's output files.
  "$QOR_WINE" wineboot >/dev/null 2>&1 </dev/null
}

qor_x86_stop_prefix() {
  wineserver -k >/dev/null 2>&1 || true
}
