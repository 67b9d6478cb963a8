# Where a prefix's wineserver works. Sourced by x86-route.sh, which the
# 32-bit suite's runner reads without common.sh, and by test-lanes.sh.

# qor_server_folder: the folder that the wineserver of the prefix in
# WINEPREFIX works in, where its socket lies: Debian's wine keeps it in a
# temporary folder that the prefix names.
qor_server_folder() {
  local folder device inode
  folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 1
  read -r device inode < <(stat -c '%d %i' "$WINEPREFIX")
  printf '%s/%s/server-%x-%x\n' "${TMPDIR:-/tmp}" "$folder" "$device" "$inode"
}
