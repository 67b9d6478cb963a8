# The route for the shipped 32-bit programs: Debian's i386 Wine, unpacked
# into a private folder (never installed), in prefixes made by the native
# wine64 and served by the native wineserver. It runs natively where this
# machine's kernel runs 32-bit Linux programs (probed, below), and under
# qemu-i386 (user mode) where it does not. QOR_X86_ROUTE=emulated chooses the
# emulator all the same, so that the fallback stays tested. Source it after
# common.sh.

source "$QOR_ROOT/scripts/lib/wine-server.sh"

QOR_X86_ROUTE_DIR="$QOR_ROOT/build/x86-route"
QOR_X86_WINE_ROOT="$QOR_X86_ROUTE_DIR/root"
# The prefixes the route's programs run in; their 32-bit DLLs come from the root.
QOR_X86_PREFIXES="$QOR_ROOT/build/wineprefix-x86"
# The 32-bit test suite's prefixes: this, followed by 0, 1, ...
QOR_X86_SUITE_PREFIX="$QOR_X86_PREFIXES/suite"
QOR_X86_LOADER="$QOR_X86_WINE_ROOT/usr/lib/wine/wine"
# Where Wine's loader looks for its preloader when it starts a 32-bit child
# process; our starter there runs the loader on the chosen route. A 32-bit
# program runs as: "$QOR_X86_STARTER" "$QOR_X86_LOADER" PROGRAM.exe ARGUMENTS...
QOR_X86_STARTER="$QOR_X86_WINE_ROOT/usr/lib/wine/wine-preloader"
# Where the loader looks for the loader of a 64-bit child: the host's wine64
# there lets a 32-bit program start 64-bit ones, as on Windows.
QOR_X86_LOADER64="$QOR_X86_WINE_ROOT/usr/lib/wine/wine64"
# The route that the starter takes, "native" or "emulated", written with it.
QOR_X86_ROUTE_FILE="$QOR_X86_ROUTE_DIR/route"
# The Linux libraries of the root, named for the dynamic linker.
QOR_X86_LIBRARIES="$QOR_X86_WINE_ROOT/lib/i386-linux-gnu:$QOR_X86_WINE_ROOT/usr/lib/i386-linux-gnu"

# The emulator: qemu-i386 10 from the backports suite of the machine's Debian
# release. Debian 12's own 7.2 spends a minute on each start of Wine (its
# address-space reservation); 10 takes a fraction of a second. The package is
# unpacked, not installed: its binary is static and needs nothing else.
QOR_X86_QEMU_PACKAGE=qemu-user
QOR_X86_QEMU_VERSION='1:10.0.2+ds-2+deb13u1~bpo12+1'
QOR_X86_QEMU_ROOT="$QOR_X86_ROUTE_DIR/qemu"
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
  qor_x86_private_apt "$QOR_X86_ROUTE_DIR/apt" -o APT::Architecture=i386 -o APT::Architectures=i386 "$@"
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
  local state="$QOR_X86_ROUTE_DIR/qemu-apt"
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
  mkdir -p "$QOR_X86_ROUTE_DIR/qemu-apt"
  echo "deb $archive ${codename}-backports main" >"$QOR_X86_ROUTE_DIR/qemu-apt/sources.list"
  qor_x86_backports_apt update -qq >/dev/null
  local debs="$QOR_X86_ROUTE_DIR/debs"
  mkdir -p "$debs"
  (cd "$debs" && qor_x86_backports_apt download "$QOR_X86_QEMU_PACKAGE=$QOR_X86_QEMU_VERSION" >/dev/null)
  local file
  file=$(qor_x86_backports_apt download --print-uris "$QOR_X86_QEMU_PACKAGE=$QOR_X86_QEMU_VERSION" | awk '{ print $2 }')
  # Only qemu-i386 is kept of the package's emulators.
  local unpacked="$QOR_X86_ROUTE_DIR/qemu-user"
  rm -rf "$QOR_X86_QEMU_ROOT" "$unpacked"
  dpkg -x "$debs/$file" "$unpacked"
  mkdir -p "$(dirname "$QOR_X86_QEMU")"
  mv "$unpacked/usr/bin/qemu-i386" "$QOR_X86_QEMU"
  rm -rf "$unpacked"
  echo "$QOR_X86_QEMU_VERSION" >"$stamp"
}

# The route to take, into QOR_X86_RUNS_ON: "native" when the kernel runs the
# probe below, else "emulated"; QOR_X86_ROUTE=emulated chooses the emulator.
qor_x86_choose_route() {
  case "${QOR_X86_ROUTE-}" in
    emulated) QOR_X86_RUNS_ON=emulated ;;
    '')
      if qor_x86_kernel_runs_32_bit; then QOR_X86_RUNS_ON=native; else QOR_X86_RUNS_ON=emulated; fi
      ;;
    *)
      echo "QOR_X86_ROUTE=$QOR_X86_ROUTE: only \"emulated\" is known (unset: the route is probed)" >&2
      return 1
      ;;
  esac
}

# True when the kernel runs a 32-bit x86 Linux program: a static one of 96
# bytes, written here, that makes the exit call with 42 and needs no library.
# The kernel version tells nothing (the 32-bit support is a build and boot
# option); only running one does.
qor_x86_kernel_runs_32_bit() {
  # A file of this call's own: the suite's fixture and the differential set
  # probe at the same time, and a program being run cannot be written.
  mkdir -p "$QOR_X86_ROUTE_DIR"
  local probe
  probe=$(mktemp "$QOR_X86_ROUTE_DIR/probe-i386.XXXXXX")
  {
    # ELF header: 32-bit, little-endian, an executable for i386, entry at
    # 0x08048054, one program header at offset 52.
    printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000'
    printf '\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000'
    printf '\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000'
    # The program header: the file's 96 bytes loaded at 0x08048000, readable
    # and executable.
    printf '\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010'
    printf '\140\000\000\000\140\000\000\000\005\000\000\000\000\020\000\000'
    # mov eax, 1 (exit); mov ebx, 42; int 0x80
    printf '\270\001\000\000\000\273\052\000\000\000\315\200'
  } >"$probe"
  chmod +x "$probe"
  local status=0
  "$probe" >/dev/null 2>&1 || status=$?
  rm -f "$probe"
  [ "$status" -eq 42 ]
}

# Downloads the packages (kept between runs) and unpacks them into the root,
# then chooses the route and writes its starter.
qor_x86_prepare_root() {
  # The i386 Wine must speak the same protocol as the native wineserver; the
  # root's C library must be the one the host's 32-bit dynamic linker
  # belongs to (libc6-i386 comes with libc6 of its own version).
  local wine_version libc_version
  wine_version=$(dpkg-query -W -f='${Version}' wine64)
  libc_version=$(dpkg-query -W -f='${Version}' libc6)
  local wanted=() package
  for package in "${QOR_X86_WINE_PACKAGES[@]}"; do
    case "$package" in
      wine32 | libwine) wanted+=("$package=$wine_version") ;;
      libc6) wanted+=("$package=$libc_version") ;;
      *) wanted+=("$package") ;;
    esac
  done
  # A root unpacked for the same packages, of the host's Wine and C library,
  # is kept without asking apt again: the others' newer versions in the
  # archive change nothing the route needs.
  local stamp="$QOR_X86_ROUTE_DIR/root.unpacked" wanted_stamp="$QOR_X86_ROUTE_DIR/root.wanted"
  if [ -f "$stamp" ] && [ "$(cat "$wanted_stamp" 2>/dev/null)" = "${wanted[*]}" ]; then
    qor_x86_write_starter
    return
  fi
  local debs="$QOR_X86_ROUTE_DIR/debs"
  mkdir -p "$debs"
  qor_x86_apt update -qq >/dev/null
  local files
  files=$(qor_x86_apt download --print-uris "${wanted[@]}" | awk '{ print $2 }')
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$files" ]; then
    echo "Fetching and unpacking Debian's i386 Wine $wine_version for the 32-bit route"
    # Kept between runs: apt-get download skips what the folder already holds.
    (cd "$debs" && qor_x86_apt download "${wanted[@]}" >/dev/null)
    qor_x86_unpack_root "$debs" "$files"
    echo "$files" >"$stamp"
  fi
  echo "${wanted[*]}" >"$wanted_stamp"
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

# Chooses the route and writes its starter; written on every run, so a change
# here, or of the route, reaches a kept root too.
qor_x86_write_starter() {
  qor_x86_choose_route
  # Wine starts a 32-bit child process by executing the preloader beside its
  # loader (Debian's Wine has none), else the loader itself; so the starter in
  # the preloader's place starts children too, on the same route. Natively it
  # names the root's Linux libraries for the loader (a child whose Windows
  # environment lost LD_LIBRARY_PATH still finds them).
  #
  # Emulated: the loader is a 32-bit Linux program, which this kernel
  # refuses, so the starter runs it under the emulator.
  # WINELOADERNOEXEC keeps the loader from executing itself again. The
  # emulator finds the root's files for most calls but not for stat, so the
  # dynamic linker would take the root's library folders for missing ones
  # (FreeType's libz was not found): they are named by their real paths.
  #
  # A 64-bit child is started by the loader that the starter beside the
  # i386 one runs, the host's wine64, on either route: the emulator hands the
  # execution of a 64-bit program to the kernel. Without it, the start fails
  # with error 700. It runs as qor_wine runs it (common.sh): without address
  # randomization.
  {
    printf '#!/bin/sh\nexec'
    printf ' %q' "${QOR_WINE_RUN[@]}"
    printf ' "$@"\n'
  } >"$QOR_X86_LOADER64.$BASHPID"
  chmod +x "$QOR_X86_LOADER64.$BASHPID"
  mv -fT "$QOR_X86_LOADER64.$BASHPID" "$QOR_X86_LOADER64"
  local start
  if [ "$QOR_X86_RUNS_ON" = native ]; then
    # The host's 32-bit dynamic linker (/lib/ld-linux.so.2), which the
    # root's programs name. The emulator is not fetched at all.
    qor_install_packages libc6-i386
    start="LD_LIBRARY_PATH=\"$QOR_X86_LIBRARIES\" exec \"\$@\""
  else
    qor_x86_prepare_qemu
    start="WINELOADERNOEXEC=1 LD_LIBRARY_PATH=\"$QOR_X86_LIBRARIES\" exec \"$QOR_X86_QEMU\" -L \"$QOR_X86_WINE_ROOT\" \"\$@\""
  fi
  # Replaced whole, by a rename: a run in progress may be starting programs,
  # and another may be writing the same (the files it writes are its own).
  printf '#!/bin/sh\n%s\n' "$start" >"$QOR_X86_STARTER.$BASHPID"
  chmod +x "$QOR_X86_STARTER.$BASHPID"
  mv "$QOR_X86_STARTER.$BASHPID" "$QOR_X86_STARTER"
  echo "$QOR_X86_RUNS_ON" >"$QOR_X86_ROUTE_FILE.$BASHPID"
  mv "$QOR_X86_ROUTE_FILE.$BASHPID" "$QOR_X86_ROUTE_FILE"
}

# The route the starter takes ("native" or "emulated"), as last written.
qor_x86_route_taken() {
  cat "$QOR_X86_ROUTE_FILE" 2>/dev/null
}

# True when the root is unpacked and the starter written, with the emulator
# when the starter names it.
qor_x86_route_ready() {
  [ -f "$QOR_X86_ROUTE_DIR/root.unpacked" ] && [ -x "$QOR_X86_STARTER" ] || return 1
  case "$(qor_x86_route_taken)" in
    native) return 0 ;;
    emulated) [ -x "$QOR_X86_QEMU" ] ;;
    *) return 1 ;;
  esac
}

# True when the prefix in WINEPREFIX was made by wine64, holds the 32-bit
# DLLs and has its persistent server running. An emulated program started in
# any other would make a 32-bit prefix of its own, or a server of its own.
qor_x86_prefix_ready() {
  local socket
  [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] &&
    socket=$(qor_x86_server_socket) && [ -S "$socket" ]
}

# The wineserver's socket for the current WINEPREFIX.
qor_x86_server_socket() {
  local folder
  folder=$(qor_server_folder) || return 1
  echo "$folder/socket"
}

# Makes the prefix in WINEPREFIX once (a copy of the booted one), gives it
# the 32-bit DLLs and starts its persistent server and services.
qor_x86_start_prefix() {
  mkdir -p "$WINEPREFIX"
  # A server left by a run that was killed would keep the wait below waiting.
  qor_x86_stop_prefix
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    qor_make_prefix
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
  qor_wine wineboot >/dev/null 2>&1 </dev/null
}

qor_x86_stop_prefix() {
  wineserver -k >/dev/null 2>&1 || true
}
