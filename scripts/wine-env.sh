# Wine environment for the Windows tests. Source it, do not run it:
#
#     . scripts/wine-env.sh || exit 1
#     trap wine_env_cleanup EXIT
#     "$WINE64" program.exe
#
# It finds the 64-bit loader (exported as WINE64) and its wineserver
# (WINESERVER), makes a fresh Wine prefix in a temporary folder (or uses the
# existing one named by ORISKEL_WINEPREFIX), sets a Japanese locale so that the
# ANSI code page is 932, maps the Windows Japanese fonts to Monapo and IPA
# fonts, silences audio and keeps one wineserver running until
# wine_env_cleanup stops it (and removes the temporary prefix).
#
# Sourcing it twice in one shell does nothing the second time.

# shellcheck shell=bash

_wine_env_error() {
  echo "wine-env.sh: $*" >&2
}

_wine_env_find_loader() {
  local candidate
  if [ -n "${WINE64:-}" ] && [ -x "${WINE64}" ]; then
    printf '%s\n' "$WINE64"
    return 0
  fi
  if command -v dpkg >/dev/null 2>&1; then
    candidate=$(dpkg -L wine64 2>/dev/null | grep '/wine64$' | head -n 1)
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      printf '%s\n' "$candidate"
      return 0
    fi
  fi
  for candidate in /usr/lib/wine/wine64 /usr/lib64/wine/wine64 /opt/wine-stable/bin/wine64; do
    if [ -x "$candidate" ]; then
      printf '%s\n' "$candidate"
      return 0
    fi
  done
  candidate=$(command -v wine64 2>/dev/null || true)
  if [ -n "$candidate" ]; then
    printf '%s\n' "$candidate"
    return 0
  fi
  return 1
}

_wine_env_find_server() {
  local dir candidate
  dir=$(dirname "$1")
  for candidate in "$dir/wineserver" "$dir/wineserver64"; do
    if [ -x "$candidate" ]; then
      printf '%s\n' "$candidate"
      return 0
    fi
  done
  if command -v dpkg >/dev/null 2>&1; then
    candidate=$(dpkg -L wine64 wine 2>/dev/null | grep -E '/wineserver(64)?$' | head -n 1)
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      printf '%s\n' "$candidate"
      return 0
    fi
  fi
  candidate=$(command -v wineserver 2>/dev/null || true)
  if [ -n "$candidate" ]; then
    printf '%s\n' "$candidate"
    return 0
  fi
  return 1
}

# The registry settings every prefix gets: font replacements (regedit wants
# UTF-16 with a byte-order mark for the Japanese names), the date and time
# formats of a Japanese Windows (Wine's own short date is "yyyy/M/d") and no
# audio driver. The board font goes to Monapo, Mona with its gaps filled: it
# measures like Mona, but Mona's empty outlines (eight kanji such as U+9AD9)
# measure 0 dots there and 16 in Monapo. The marker file holds the version
# of these settings, so that a kept prefix made with older ones gets these.
_wine_env_registry_version=2
_wine_env_registry() {
  local prefix="$1" reg="$1/oriskel-env.reg" log="$1/oriskel-env.log" winpath
  {
    printf '\xff\xfe'
    printf '%s\r\n' \
      'Windows Registry Editor Version 5.00' \
      '' \
      '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
      '"ＭＳ Ｐゴシック"="Monapo"' \
      '"MS PGothic"="Monapo"' \
      '"MS UI Gothic"="IPAPGothic"' \
      '"ＭＳ ゴシック"="Monapo"' \
      '' \
      '[HKEY_CURRENT_USER\Control Panel\International]' \
      '"sShortDate"="yyyy/MM/dd"' \
      '"sTimeFormat"="H:mm:ss"' \
      '' | iconv -f UTF-8 -t UTF-16LE
  } >"$reg" || {
    _wine_env_error "cannot write $reg (is iconv installed?)"
    return 1
  }
  winpath="Z:${reg//\//\\}"
  if ! "$WINE64" regedit /S "$winpath" >>"$log" 2>&1; then
    _wine_env_error "importing the registry settings failed; see $log"
    return 1
  fi
  # No audio driver: no ALSA complaints on stderr, and PlaySound returns at once.
  if ! "$WINE64" reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f >>"$log" 2>&1; then
    _wine_env_error "disabling audio failed; see $log"
    return 1
  fi
  printf '%s\n' "$_wine_env_registry_version" >"$prefix/.oriskel-env"
}

wine_env_cleanup() {
  if [ -z "${_ORISKEL_WINE_ENV_READY:-}" ]; then
    return 0
  fi
  if [ -n "${WINESERVER:-}" ] && [ -n "${WINEPREFIX:-}" ]; then
    "$WINESERVER" -k >/dev/null 2>&1 || true
  fi
  if [ -n "${_ORISKEL_WINE_ENV_TEMP:-}" ] && [ -d "$_ORISKEL_WINE_ENV_TEMP" ]; then
    rm -rf "$_ORISKEL_WINE_ENV_TEMP"
  fi
  unset _ORISKEL_WINE_ENV_READY _ORISKEL_WINE_ENV_TEMP
  return 0
}

_wine_env_setup() {
  local tool
  for tool in iconv mktemp dirname; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      _wine_env_error "'$tool' is missing"
      return 1
    fi
  done
  if ! WINE64=$(_wine_env_find_loader); then
    _wine_env_error "the wine64 loader is missing (Debian package wine64; it is not on PATH, see 'dpkg -L wine64')"
    return 1
  fi
  if ! WINESERVER=$(_wine_env_find_server "$WINE64"); then
    _wine_env_error "wineserver is missing (Debian packages wine and wine64)"
    return 1
  fi
  export WINE64 WINESERVER

  export WINEDEBUG=-all
  export LANG=ja_JP.UTF-8
  export LC_ALL=ja_JP.UTF-8
  if command -v locale >/dev/null 2>&1 && ! locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
    _wine_env_error "the locale ja_JP.UTF-8 is not generated (enable it in /etc/locale.gen and run locale-gen)"
    return 1
  fi

  local fresh=0
  if [ -n "${ORISKEL_WINEPREFIX:-}" ]; then
    if [ ! -d "$ORISKEL_WINEPREFIX" ]; then
      _wine_env_error "ORISKEL_WINEPREFIX=$ORISKEL_WINEPREFIX is not an existing folder"
      return 1
    fi
    export WINEPREFIX="$ORISKEL_WINEPREFIX"
    [ -f "$WINEPREFIX/system.reg" ] || fresh=1
  else
    if ! _ORISKEL_WINE_ENV_TEMP=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-wine.XXXXXX"); then
      _wine_env_error "cannot make a temporary folder"
      return 1
    fi
    export WINEPREFIX="$_ORISKEL_WINE_ENV_TEMP/prefix"
    mkdir -p "$WINEPREFIX"
    fresh=1
  fi
  _ORISKEL_WINE_ENV_READY=1

  # One server for the whole run: every later start of a program is quick.
  if ! "$WINESERVER" -p; then
    _wine_env_error "cannot start $WINESERVER"
    wine_env_cleanup
    return 1
  fi
  if [ "$fresh" = 1 ]; then
    # No Mono or Gecko installer during the first boot.
    if ! WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE64" wineboot -i >"$WINEPREFIX/oriskel-env.log" 2>&1; then
      _wine_env_error "wineboot failed in $WINEPREFIX; see $WINEPREFIX/oriskel-env.log"
      wine_env_cleanup
      return 1
    fi
  fi
  if [ "$(cat "$WINEPREFIX/.oriskel-env" 2>/dev/null)" != "$_wine_env_registry_version" ]; then
    if ! _wine_env_registry "$WINEPREFIX"; then
      wine_env_cleanup
      return 1
    fi
  fi
  return 0
}

if [ -z "${_ORISKEL_WINE_ENV_READY:-}" ]; then
  _wine_env_setup || return 1 2>/dev/null || exit 1
fi
