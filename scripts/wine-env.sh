# shellcheck shell=bash
# A private Wine desktop for running quelby.exe and its end-to-end tests.
#
#   source scripts/wine-env.sh              # start: virtual display + scratch prefix
#   source scripts/wine-env.sh --no-start   # only define the functions below
#
# wine_start [--display virtual|existing] [--prefix DIR]
#     Starts a private Xvfb on a free display number (or, with "existing", uses
#     the reachable $DISPLAY) and a Wine prefix: a scratch one that is removed
#     again, or the persistent DIR, which is kept. Exports WINE, WINESERVER,
#     DISPLAY, WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES and sets traps (EXIT, INT,
#     TERM, HUP; they replace the caller's) that call wine_stop. Wine's own
#     messages stay off unless QW_WINEDEBUG names the channels to trace
#     (QW_WINEDEBUG=+event shows the X events each program handles).
# wine_stop
#     Kills this prefix's wineserver (and with it every program of the prefix),
#     stops the Xvfb, removes the scratch prefix and the server's socket folder.
#     Safe to call twice.
# wine_screenshot FILE [WINDOW]
#     Saves the whole screen, or the X window WINDOW, as a PNG.
# wine_wait_window PATTERN [SECONDS]
#     Waits up to SECONDS (30) until a visible window whose title matches the
#     regular expression PATTERN exists, and prints its X window id.
#
# A booted prefix is kept as a template under build/wine-template (set
# QUELBY_WINE_CACHE to another folder, or to "off"), so later runs copy it
# instead of booting Wine again.

_qw_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
_qw_root="$(dirname "$_qw_here")"

# Debian installs the 64-bit loader and server outside PATH.
WINE="${WINE:-/usr/lib/wine/wine64}"
WINESERVER="${WINESERVER:-/usr/lib/wine/wineserver64}"
[[ -x "$WINE" ]] || WINE="$(command -v wine64 || command -v wine || echo "$WINE")"
[[ -x "$WINESERVER" ]] || WINESERVER="$(command -v wineserver64 || command -v wineserver || echo "$WINESERVER")"
export WINE WINESERVER

# Bumped whenever the prefix set-up below changes, so old templates are not reused.
_qw_setup_version=2

_qw_log() { echo "wine-env: $*" >&2; }

_qw_display_answers() {
  DISPLAY="$1" xdotool getdisplaygeometry >/dev/null 2>&1
}

# Starts Xvfb on the first free display number, trying from a number picked
# from the process id so that parallel runs rarely even try the same one.
_qw_start_xvfb() {
  local start=$((100 + ($$ * 7) % 800)) i n pid t
  for ((i = 0; i < 200; i++)); do
    n=$((100 + (start - 100 + i) % 800))
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$_qw_scratch/xvfb.log" 2>&1 </dev/null &
    pid=$!
    # Wait until it answers; if it dies, another server took the number first.
    for ((t = 0; t < 100; t++)); do
      if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null || true
        pid=
        break
      fi
      if _qw_display_answers ":$n"; then
        _qw_xvfb_pid=$pid
        _qw_display=":$n"
        return 0
      fi
      sleep 0.1
    done
    if [[ -n "$pid" ]]; then
      _qw_log "Xvfb :$n did not answer within 10 s"
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  _qw_log "could not start Xvfb (see $_qw_scratch/xvfb.log)"
  return 1
}

# Boots a new prefix in $1 and waits until its wineserver has exited. With
# "unmanaged" as $2 it gets the setting the virtual display needs.
_qw_boot_prefix() {
  local prefix="$1" how="${2:-unmanaged}" log="$_qw_scratch/wineboot.log"
  mkdir -p "$(dirname "$prefix")"
  if ! WINEPREFIX="$prefix" timeout 300 "$WINE" wineboot -i >"$log" 2>&1 </dev/null; then
    _qw_log "wineboot failed (see $log):"
    tail -n 20 "$log" >&2
    return 1
  fi
  # Without a window manager, let Wine keep windows unmanaged: activating a
  # window then raises it in the Win32 Z order as on Windows. On a real
  # desktop the window manager keeps managing them.
  if [[ "$how" == unmanaged ]] && ! WINEPREFIX="$prefix" timeout 60 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' \
      /v Managed /t REG_SZ /d N /f >>"$log" 2>&1 </dev/null; then
    _qw_log "setting the X11 driver to unmanaged windows failed (see $log)"
    return 1
  fi
  # Debian's Wine does not find its own fonts (MS Sans Serif, Tahoma, and
  # Marlett for the title-bar buttons) where it looks for them: put them into
  # the prefix's Fonts folder, which Wine always reads.
  local fonts
  for fonts in /usr/share/wine/fonts /usr/lib/wine/fonts; do
    if [[ -d "$fonts" ]]; then
      cp -n "$fonts"/*.ttf "$fonts"/*.fon "$prefix/drive_c/windows/Fonts/" 2>/dev/null
      break
    fi
  done
  # Let the server write the registry and exit.
  WINEPREFIX="$prefix" timeout 60 "$WINESERVER" -w
}

# The folder under /tmp in which this prefix's wineserver keeps its socket.
_qw_socket_dir() {
  local prefix="$1" name=""
  if [[ -r "$prefix/wineserver" ]]; then
    name="$(head -c 64 "$prefix/wineserver" 2>/dev/null || true)"
  fi
  [[ "$name" =~ ^wine-[A-Za-z0-9]+$ ]] || return 1
  if [[ -d "${TMPDIR:-/tmp}/$name" ]]; then
    echo "${TMPDIR:-/tmp}/$name"
  else
    echo "/tmp/$name"
  fi
}

_qw_forget_socket_dir() {
  local prefix="$1" dir
  if dir="$(_qw_socket_dir "$prefix")"; then
    rm -rf -- "$dir"
  fi
  rm -f -- "$prefix/wineserver"
}

# Puts a booted prefix at $1: a copy of the cached template, made first if
# there is none for this Wine yet, or a fresh boot when the cache is off.
_qw_make_prefix() {
  local prefix="$1" cache="${QUELBY_WINE_CACHE:-$_qw_root/build/wine-template}"
  if [[ "$cache" == off ]]; then
    _qw_boot_prefix "$prefix"
    return
  fi
  local version key template
  version="$("$WINE" --version 2>/dev/null | tr -c 'A-Za-z0-9.\n' '_')"
  key="${version:-unknown}-s$_qw_setup_version-u$(id -u)"
  template="$cache/$key"
  mkdir -p "$cache" || return 1
  (
    # One maker at a time; the others wait and then copy.
    flock 9
    if [[ ! -f "$template/.quelby-template" ]]; then
      local t0=$SECONDS work
      work="$(mktemp -d "$cache/making.XXXXXX")" || exit 1
      _qw_log "booting a Wine prefix template (once per Wine version) ..."
      if ! _qw_boot_prefix "$work/prefix"; then
        WINEPREFIX="$work/prefix" "$WINESERVER" -k 2>/dev/null || true
        _qw_forget_socket_dir "$work/prefix"
        rm -rf -- "$work"
        exit 1
      fi
      _qw_forget_socket_dir "$work/prefix"
      touch "$work/prefix/.quelby-template"
      rm -rf -- "$template"
      mv "$work/prefix" "$template" && rmdir "$work"
      _qw_log "template ready in $((SECONDS - t0)) s"
    fi
  ) 9>"$cache/.lock" || return 1
  cp -a --reflink=auto "$template" "$prefix" || return 1
  rm -f -- "$prefix/.quelby-template" "$prefix/wineserver"
}

wine_start() {
  local mode=virtual keep_prefix=""
  while (($#)); do
    case "$1" in
      --display) mode="$2"; shift 2 ;;
      --prefix) keep_prefix="$2"; shift 2 ;;
      *) _qw_log "wine_start: unknown option $1"; return 2 ;;
    esac
  done
  if [[ -n "${_qw_started:-}" ]]; then
    return 0
  fi
  if [[ ! -x "$WINE" || ! -x "$WINESERVER" ]]; then
    _qw_log "Wine is not installed (looked for $WINE); run: bash scripts/bootstrap.sh"
    return 1
  fi
  _qw_scratch="$(mktemp -d "${TMPDIR:-/tmp}/quelby-wine.XXXXXX")" || return 1
  _qw_xvfb_pid=""
  _qw_prefix=""
  _qw_prefix_is_scratch=""
  _qw_started=1
  trap 'wine_stop' EXIT
  trap 'wine_stop; trap - INT; kill -INT $$' INT
  trap 'wine_stop; trap - TERM; kill -TERM $$' TERM
  trap 'wine_stop; trap - HUP; kill -HUP $$' HUP

  case "$mode" in
    virtual)
      _qw_start_xvfb || { wine_stop; return 1; }
      ;;
    existing)
      if [[ -z "${DISPLAY:-}" ]] || ! _qw_display_answers "$DISPLAY"; then
        _qw_log "no reachable display in DISPLAY='${DISPLAY:-}'"
        wine_stop
        return 1
      fi
      _qw_display="$DISPLAY"
      ;;
    *) _qw_log "wine_start: --display must be virtual or existing"; wine_stop; return 2 ;;
  esac
  export DISPLAY="$_qw_display"
  export WINEDEBUG=${QW_WINEDEBUG:--all}
  # No Mono or Gecko offers, and no debugger: a program that crashes ends
  # at once instead of leaving winedbg waiting (and holding its output open).
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

  if [[ -n "$keep_prefix" ]]; then
    _qw_prefix="$keep_prefix"
    if [[ ! -f "$_qw_prefix/system.reg" ]]; then
      _qw_log "creating the Wine prefix $_qw_prefix ..."
      local how=unmanaged
      [[ "$mode" == existing ]] && how=managed
      _qw_boot_prefix "$_qw_prefix" "$how" || { wine_stop; return 1; }
    fi
  else
    _qw_prefix="$_qw_scratch/prefix"
    _qw_prefix_is_scratch=1
    _qw_make_prefix "$_qw_prefix" || { wine_stop; return 1; }
  fi
  export WINEPREFIX="$_qw_prefix"
  return 0
}

wine_stop() {
  [[ -n "${_qw_started:-}" ]] || return 0
  _qw_started=""
  if [[ -n "${_qw_prefix:-}" && -d "$_qw_prefix" ]]; then
    # Ends the server and so every program still running in this prefix,
    # even a hung one.
    WINEPREFIX="$_qw_prefix" "$WINESERVER" -k >/dev/null 2>&1 || true
    WINEPREFIX="$_qw_prefix" timeout 20 "$WINESERVER" -w >/dev/null 2>&1 || true
    _qw_forget_socket_dir "$_qw_prefix"
  fi
  if [[ -n "${_qw_xvfb_pid:-}" ]]; then
    kill "$_qw_xvfb_pid" 2>/dev/null || true
    local t
    for ((t = 0; t < 50; t++)); do
      kill -0 "$_qw_xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$_qw_xvfb_pid" 2>/dev/null || true
    wait "$_qw_xvfb_pid" 2>/dev/null || true
    _qw_xvfb_pid=""
  fi
  if [[ -n "${_qw_scratch:-}" && -d "$_qw_scratch" ]]; then
    rm -rf -- "$_qw_scratch"
  fi
  _qw_scratch=""
  _qw_prefix=""
  trap - EXIT INT TERM HUP
  return 0
}

wine_screenshot() {
  local file="${1:-}" window="${2:-root}"
  if [[ -z "$file" ]]; then
    _qw_log "usage: wine_screenshot FILE [WINDOW]"
    return 2
  fi
  mkdir -p "$(dirname "$file")"
  import -display "$DISPLAY" -window "$window" "$file"
}

wine_wait_window() {
  local pattern="${1:-}" seconds="${2:-30}" id t
  for ((t = 0; t < seconds * 10; t++)); do
    id="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)"
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A sourced file sees the caller's own arguments when it is given none, so
# only our own options are taken from them.
case "${1:-}" in
  --no-start) ;;
  --display | --prefix) wine_start "$@" ;;
  *) wine_start ;;
esac
