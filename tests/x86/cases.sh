# The 32-bit build against the 64-bit build: each case sets a registry state
# and a log in one prefix, runs the same command line with the programs of
# each build (the 64-bit ones under the host's wine64, the 32-bit ones on the
# 32-bit route), and compares what each left: standard output, standard
# error, exit code, what the stand-in java.exe received and the log records,
# with only the time and process id of the records normalised. Sourced by
# scripts/test-x86 after common.sh and x86-route.sh.

# name | registry state | log before the run | java.exe | what the 64-bit
# run must leave, so that the case compares something | command line.
#
# java.exe: "64", the 64-bit stand-in on the search path of both runs, as on
# customers' hosts; "32", the 32-bit stand-in for the 32-bit run (the 64-bit
# run keeps the 64-bit one: Debian's wine64 cannot start a 32-bit program);
# "system32", the 64-bit stand-in only in C:\windows\system32, with the search
# path Wine's default (System32, the Windows folder, ...): the 32-bit
# interpreter, shown SysWOW64 under that name, cannot find it, so the 32-bit
# run must end as the 64-bit run does with no java.exe at all (the
# interpreter's 9009, and 1), which is what that run gets.
#
# The command line may begin with NAME=value words, set in the environment of
# both runs (LC_ALL=ja_JP.UTF-8 makes a Japanese host: code page 932); a word
# <chars:N> stands for a text of N characters (digits and dashes).
QOR_X86_CASES=(
  "qorgroups-worked-example|installed|none|64|java-received|qorgroups add -cg GRP1 -notest"
  "qorgroups-worked-example-32-bit-java|installed|none|32|java-received|qorgroups add -cg GRP1 -notest"
  "qorgroups-java-in-system32-only|installed|none|system32|-|qorgroups add -cg GRP1 -notest"
  "qorprobe-one-address|installed|none|64|java-received|qorprobe 192.0.2.1"
  "qorprobe-java-in-system32-only|installed|none|system32|-|qorprobe 192.0.2.1"
  "qormodule-version-64-bit-view|view64|none|64|-|qormodule -version"
  "qormodule-path-64-bit-view|view64|none|64|-|qormodule -path"
  "qormodule-version-32-bit-view|view32|none|64|-|qormodule -version"
  "qormodule-path-32-bit-view|view32|none|64|-|qormodule -path"
  "qormodule-version-both-views|both|none|64|-|qormodule -version"
  "qormodule-path-both-views|both|none|64|-|qormodule -path"
  "qormodule-version-absent|absent|none|64|-|qormodule -version"
  "qormodule-path-absent|absent|none|64|-|qormodule -path"
  "qorgroups-rejected-line|installed|none|64|-|qorgroups remove -cg GRP1 -notest"
  "log-rotation|installed|nearly-full|64|logs/SRM-sracmd.log.bak|qormodule -version"
  # 0x95 0x5C in code page 932: the second byte is no backslash to double.
  "qorgroups-code-page-932-group-name|installed|none|64|java-received|LC_ALL=ja_JP.UTF-8 qorgroups add -cg 表 -notest"
  "qorprobe-code-page-932-address|installed|none|64|java-received|LC_ALL=ja_JP.UTF-8 qorprobe ソ"
  # Characters the ANSI code page (1252) cannot hold: refused, not best-fitted.
  "qormodule-look-alike-option|view64|none|64|-|LC_ALL=C.UTF-8 qormodule －path"
  "qorgroups-look-alike-group-name|installed|none|64|-|LC_ALL=C.UTF-8 qorgroups add -cg GRPΩ -notest"
  "qorgroups-refused-module-folder|refused-folder|none|64|-|qorgroups query"
  # The launch line at the interpreter's limit (8191 characters), and one over:
  # with the folders of "installed", the line holds 269 characters besides
  # the group name.
  "qorgroups-launch-line-8191|installed|none|64|java-received|qorgroups add -g <chars:7922>"
  "qorgroups-launch-line-8192|installed|none|64|-|qorgroups add -g <chars:7923>"
  # The diagnosis reads both views as the commands do; only the word sizes it
  # reports may differ between the builds (qor_x86_word_sizes_as_one).
  "qorcheck-32-bit-view|view32|none|64|-|qorcheck"
  "qorcheck-module-absent|absent|none|64|-|qorcheck"
  # The log read back as runs, on the host's code page and on 932; the
  # records of one process byte for byte.
  "qorlog-runs|installed|runs|64|-|qorlog"
  "qorlog-runs-code-page-932|installed|runs|64|-|LC_ALL=ja_JP.UTF-8 qorlog"
  "qorlog-one-process|installed|runs|64|-|qorlog -pid 2468"
)

QOR_X86_RECOVERY_MANAGER_KEY='HKLM\SOFTWARE\VMware, Inc.\VMware vCenter Site Recovery Manager'
QOR_X86_MODULE_PATH_KEY='HKLM\SOFTWARE\Velcora\Tessavar Manager Vardel Module\CurrentVersion'
QOR_X86_MODULE_VERSION_KEY='HKLM\SOFTWARE\Velcora\Install\Tessavar Manager Vardel Module'
# Every installation folder a state names, so each run starts from the same files.
QOR_X86_INSTALL_FOLDERS=(SRM SRM64 SRM32)
QOR_X86_ADAPTER_LOG='storage/sra/VelcoraTessavarManager/log'

# The Japanese host's locale, compiled once from Debian's locales package
# (the machine's own locales are neither needed nor changed).
QOR_X86_LOCALES="$QOR_ROOT/build/x86-set-locales"
qor_x86_compile_locales() {
  [ -d "$QOR_X86_LOCALES/ja_JP.UTF-8" ] && return 0
  mkdir -p "$QOR_X86_LOCALES"
  localedef -i ja_JP -f UTF-8 "$QOR_X86_LOCALES/ja_JP.UTF-8"
}

# The registry state is written as a .reg file and imported by one start of
# regedit, not by a start of reg for each key and value: the keys of both
# views removed, then the state's values written. The 32-bit view of a key
# is its copy under SOFTWARE\Wow6432Node, where a 32-bit program's reads of
# SOFTWARE land.

# qor_x86_reg_key KEY VIEW: the key's full name in a .reg file, in the view.
qor_x86_reg_key() {
  local key=${1/#HKLM\\SOFTWARE\\/HKEY_LOCAL_MACHINE\\SOFTWARE\\}
  [ "$2" = 64 ] || key=${key/#HKEY_LOCAL_MACHINE\\SOFTWARE\\/HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\}
  printf '%s' "$key"
}

# qor_x86_reg_value KEY VIEW NAME TEXT: a key and one text value of it.
qor_x86_reg_value() {
  local text=${4//\\/\\\\}
  printf '[%s]\r\n"%s"="%s"\r\n\r\n' "$(qor_x86_reg_key "$1" "$2")" "$3" "${text//\"/\\\"}"
}

# One installation in one registry view (64 or 32): recovery manager folder,
# module folder and module version.
qor_x86_install() {
  local view=$1 install_path=$2 module_dir=$3 version=$4
  qor_x86_reg_value "$QOR_X86_RECOVERY_MANAGER_KEY" "$view" InstallPath "$install_path"
  [ -n "$module_dir" ] || return 0
  qor_x86_reg_value "$QOR_X86_MODULE_PATH_KEY" "$view" PathName "$module_dir"
  qor_x86_reg_value "$QOR_X86_MODULE_VERSION_KEY" "$view" VersionLevel "$version"
}

# The .reg file of a registry state. The values differ between the views, so
# the output shows which view was read.
qor_x86_registry_state() {
  local view key
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  for view in 64 32; do
    for key in "$QOR_X86_RECOVERY_MANAGER_KEY" "$QOR_X86_MODULE_PATH_KEY" "$QOR_X86_MODULE_VERSION_KEY"; do
      printf '[-%s]\r\n\r\n' "$(qor_x86_reg_key "$key" "$view")"
    done
  done
  case "$1" in
    installed) qor_x86_install 64 'C:\SRM\' 'C:\Module' 8.5.0-00 ;;
    view64) qor_x86_install 64 'C:\SRM64\' 'C:\Module64' 8.5.0-64 ;;
    view32) qor_x86_install 32 'C:\SRM32\' 'C:\Module32' 8.5.0-32 ;;
    both)
      qor_x86_install 64 'C:\SRM64\' 'C:\Module64' 8.5.0-64
      qor_x86_install 32 'C:\SRM32\' 'C:\Module32' 8.5.0-32
      ;;
    # The module folder holds what the interpreter would expand.
    refused-folder) qor_x86_install 64 'C:\SRM\' 'C:\Module%TEMP%' 8.5.0-00 ;;
    # The module is missing; the recovery manager stays, so the run is logged.
    absent) qor_x86_install 64 'C:\SRM64\' '' '' ;;
    *)
      echo "unknown registry state $1" >&2
      return 1
      ;;
  esac
}

# Sets a registry state in the prefix.
qor_x86_set_registry_state() {
  local file="$WINEPREFIX/drive_c/qor-registry-state.reg"
  qor_x86_registry_state "$1" >"$file" || return 1
  qor_wine regedit /S 'C:\qor-registry-state.reg' >/dev/null 2>&1
  local status=$?
  rm -f "$file"
  return "$status"
}

# A log just under 1 MiB: the run's first record takes it over, and its
# next record rotates it.
qor_x86_write_nearly_full_log() {
  local log=$1
  local record=$'2026/01/01 00:00:00.000 1 ..\\..\\src\\qormodule\\MQorModule 28 qor0101 Execution of the command ended. Return code=0\r\n'
  local index
  # Whole records, as many as stay under 1 MiB.
  for ((index = 0; (index + 1) * ${#record} < 1048576; index++)); do printf '%s' "$record"; done >"$log"
}

# A small backup and log of four runs: one that starts in the backup and
# ends in the log, with its adapter class's exit code; two that failed, one
# of them with the group name 表 in code page 932 (0x95 0x5C); and one with
# no end record and a carriage return in caret notation, of a process long
# gone (its start lies before anything in the prefix began).
qor_x86_write_runs_log() {
  local folder=$1
  local groups='..\..\src\qorgroups\MQorGroups' module='..\..\src\qormodule\MQorModule'
  local probe='..\..\src\qorprobe\MQorProbe'
  local started='qor0100 Execution of the command started. Parameter=' ended='qor0101 Execution of the command ended. Return code='
  local java='java.exe -cp "C:\SRM\storage\sra\VelcoraTessavarManager\SrmAdapter.jar" com.velcora.Qorgroups "query"'
  {
    printf '%s\r\n' \
      "2025/06/01 08:04:08.912 2468 $groups 27 ${started}qorgroups query " \
      "2025/06/01 08:04:08.930 2468 $groups 24 ${started}$java" \
      "2025/06/01 08:04:08.951 3012 $module 27 ${started}qormodule " \
      "2025/06/01 08:04:08.952 3012 $module 18 qor0010 The command line arguments are incorrect." \
      "2025/06/01 08:04:08.953 3012 $module 50 ${ended}1"
  } >"$folder/sracmd.log.bak"
  {
    printf '%s\r\n' \
      "2025/06/01 08:04:09.005 2468 $groups 29 ${ended}0" \
      "2025/06/01 08:04:09.007 2468 $groups 57 ${ended}0" \
      "2025/06/01 08:10:00.100 3016 $groups 27 ${started}qorgroups add -cg "$'\x95\x5c'" -notest " \
      "2025/06/01 08:10:00.110 3016 $groups 40 qor0407 VMware Site Recovery Manager is not installed." \
      "2025/06/01 08:10:00.120 3016 $groups 57 ${ended}1" \
      "2025/06/01 09:00:00.000 4012 $probe 27 ${started}qorprobe 192.0.2.1^M "
  } >"$folder/sracmd.log"
}

# A text of the given number of characters, easy to check by eye: "0-2-4-".
qor_x86_chars() {
  local length=$1 text=""
  while [ ${#text} -lt "$length" ]; do text+="${#text}-"; done
  printf '%s' "${text:0:length}"
}

# The stand-in java.exe that one build's run starts in a case, by the case's
# java.exe column: "64", "32", or "none" when the run must find no java.exe.
qor_x86_java_of_run() {
  local build=$1 java=$2
  case "$build:$java" in
    x64:system32) echo none ;;
    x64:*) echo 64 ;;
    x86:32) echo 32 ;;
    x86:*) echo 64 ;;
  esac
}

# qorcheck reports its own word size and, for the 32-bit program, that the
# interpreter is SysWOW64's: those words alone are made the same, the rest is
# compared.
qor_x86_word_sizes_as_one() {
  sed -E -i 's/this program (32|64)-bit/this program <bits>/; s/ \(SysWOW64.s, through the file system redirector\)//' "$1"
}

# Runs one command line (NAME=value words, then the program and its
# arguments) with the programs of one build (x64 or x86) and keeps what it
# left in the folder given; the word size of the stand-in that ran, if one
# did, goes beside it (OUT-java-bits), out of the comparison. The case's
# java.exe column says where the stand-in lies.
qor_x86_run_build() {
  local build=$1 log_before=$2 java=$3 out=$4
  shift 4
  local environment=()
  while [[ $1 == *=* ]]; do
    environment+=("$1")
    shift
  done
  local program=$1
  shift
  local drive="$WINEPREFIX/drive_c" folder
  local system32_java="$drive/windows/system32/java.exe"
  # Every installation folder made anew, by one rm and one mkdir for all.
  local installations=() log_folders=()
  for folder in "${QOR_X86_INSTALL_FOLDERS[@]}"; do
    installations+=("${drive:?}/$folder")
    log_folders+=("$drive/$folder/$QOR_X86_ADAPTER_LOG")
  done
  rm -rf "$drive/qor" "$out" "$out-java-bits" "$system32_java" "${installations[@]}"
  mkdir -p "$drive/qor/java" "$out/logs" "${log_folders[@]}"
  [ "$log_before" = nearly-full ] && qor_x86_write_nearly_full_log "$drive/SRM/$QOR_X86_ADAPTER_LOG/sracmd.log"
  [ "$log_before" = runs ] && qor_x86_write_runs_log "$drive/SRM/$QOR_X86_ADAPTER_LOG"
  # Both builds' programs run from the same folder, so argument 0 and the
  # start records are the same.
  cp "$QOR_ROOT/build/mingw-$build/bin/$program.exe" "$drive/qor/"
  # Both builds' runs take the stand-ins of the shipped build's folder.
  local stand_in
  stand_in=$(qor_x86_java_of_run "$build" "$java")
  if [ "$java" = system32 ]; then
    [ "$stand_in" = none ] || cp "$QOR_ROOT/build/mingw-x86/bin/fakejava$stand_in/java.exe" "$system32_java"
  else
    cp "$QOR_ROOT/build/mingw-x86/bin/fakejava$stand_in/java.exe" "$drive/qor/java/"
  fi
  local status=0
  (
    cd "$drive"
    # Wine puts WINEPATH before the registry's search path (System32 first).
    if [ "$java" = system32 ]; then unset WINEPATH; else export WINEPATH='C:\qor\java'; fi
    export QORTEST_JAVA_RECORD='C:\qor\java-received'
    # A case's locale is one of the set's own (qor_x86_compile_locales).
    # Given to the program alone: this shell would complain of it.
    local with_environment=()
    [ ${#environment[@]} -eq 0 ] || with_environment=(env LOCPATH="$QOR_X86_LOCALES" "${environment[@]}")
    if [ "$build" = x86 ]; then
      # Emulated, a start takes about a second, and a launch case makes
      # three: five minutes means it hangs.
      "${with_environment[@]}" timeout --kill-after=10 300 "$QOR_X86_STARTER" "$QOR_X86_LOADER" "C:\\qor\\$program.exe" "$@"
    else
      "${with_environment[@]}" "${QOR_WINE_RUN[@]}" "C:\\qor\\$program.exe" "$@"
    fi
  ) >"$out/stdout" 2>"$out/stderr" </dev/null || status=$?
  echo "$status" >"$out/exit"
  rm -f "$system32_java"
  [ "$program" = qorcheck ] && qor_x86_word_sizes_as_one "$out/stdout"
  [ -f "$drive/qor/java-received" ] && cp "$drive/qor/java-received" "$out/java-received"
  [ -f "$drive/qor/java-received.process" ] && head -n 1 "$drive/qor/java-received.process" >"$out-java-bits"
  local log
  for folder in "${QOR_X86_INSTALL_FOLDERS[@]}"; do
    for log in "$drive/$folder/$QOR_X86_ADAPTER_LOG"/*; do
      [ -f "$log" ] || continue
      sed -E 's#^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} [0-9]+ #<time> <pid> #' "$log" \
        >"$out/logs/$folder-$(basename "$log")"
    done
  done
}

# Runs one case of the table on both builds and compares them; prints one
# line, and what differs when they differ.
qor_x86_run_case() {
  local name state log_before java must_leave command_line
  IFS='|' read -r name state log_before java must_leave command_line <<<"$1"
  local out=$2/$name
  local started=$SECONDS
  local words index
  read -r -a words <<<"$command_line"
  for index in "${!words[@]}"; do
    [[ ${words[index]} =~ ^\<chars:([0-9]+)\>$ ]] && words[index]=$(qor_x86_chars "${BASH_REMATCH[1]}")
  done
  qor_x86_set_registry_state "$state"
  qor_x86_run_build x64 "$log_before" "$java" "$out/x64" "${words[@]}"
  if [ "$must_leave" != - ] && [ ! -f "$out/x64/$must_leave" ]; then
    echo "FAIL $name: the 64-bit run left no $must_leave, so the case would compare nothing" \
      "(its exit code $(cat "$out/x64/exit"), its standard error:)"
    head -c 2000 "$out/x64/stderr" | sed 's/^/    /'
    return 1
  fi
  qor_x86_run_build x86 "$log_before" "$java" "$out/x86" "${words[@]}"
  local elapsed=$((SECONDS - started)) build
  for build in x64 x86; do
    if [ -f "$out/$build-java-bits" ] && [ "$(cat "$out/$build-java-bits")" != "$(qor_x86_java_of_run "$build" "$java")" ]; then
      echo "FAIL $name (${elapsed}s): the $build run started a $(cat "$out/$build-java-bits")-bit java.exe," \
        "not the one the case placed"
      return 1
    fi
  done
  if ! diff -r -a "$out/x64" "$out/x86" >"$out/differences"; then
    echo "FAIL $name (${elapsed}s): the 32-bit build differs from the 64-bit build (< 64-bit, > 32-bit):"
    sed 's/^/    /' "$out/differences"
    return 1
  fi
  echo "pass $name (${elapsed}s)"
}
