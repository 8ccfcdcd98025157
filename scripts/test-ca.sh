# The test certificate authority for the HTTPS tests. Source it, do not run it:
#
#     . scripts/test-ca.sh
#     test_ca_certificates "$work" || exit 2
#     ... $TEST_CA_DIR/good.pem, wronghost.pem, untrusted.pem (+ -key.pem) ...
#
# The authority is made once per machine, in /var/lib/oriskel/test-ca (its
# key readable by root only), and trusted system-wide: it is copied to
# /usr/local/share/ca-certificates and installed with update-ca-certificates,
# which puts it in /etc/ssl/certs/ca-certificates.crt, where Wine's crypt32
# reads the root certificates of every prefix. It may sign only for
# 127.0.0.1 and localhost (name constraints), so its key cannot vouch for any
# other site. Needs root (for the system store) and openssl.
#
# test_ca_certificates FOLDER makes fresh server certificates in FOLDER and
# sets TEST_CA_DIR to it:
#   good.pem       127.0.0.1 as common name, IP and DNS name, by the trusted authority
#   wronghost.pem  localhost only, by the trusted authority (the host does not match)
#   untrusted.pem  127.0.0.1 like good.pem, by an authority nobody trusts
# each with its key in <name>-key.pem.

# shellcheck shell=bash

TEST_CA_HOME=${TEST_CA_HOME:-/var/lib/oriskel/test-ca}
TEST_CA_TRUSTED=/usr/local/share/ca-certificates/oriskel-test-ca.crt

_test_ca_openssl() {
  openssl "$@" >/dev/null 2>&1
}

# A self-signed authority in $1 (ca.pem, ca-key.pem), limited to the loopback
# names.
_test_ca_make_authority() {
  local dir=$1 name=$2
  (umask 077 && _test_ca_openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
    -subj "/CN=$name" \
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -addext "nameConstraints=critical,permitted;IP:127.0.0.1/255.255.255.255,permitted;DNS:127.0.0.1,permitted;DNS:localhost" \
    -keyout "$dir/ca-key.pem" -out "$dir/ca.pem") && chmod 644 "$dir/ca.pem"
}

# A server certificate $2 in folder $1, for names $3 (subjectAltName) and
# common name $4, signed by the authority in $5.
_test_ca_make_server() {
  local dir=$1 name=$2 san=$3 cn=$4 ca=$5
  (umask 077 && _test_ca_openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=$cn" \
    -keyout "$dir/$name-key.pem" -out "$dir/$name.csr") || return 1
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' \
    "$san" >"$dir/$name.ext"
  _test_ca_openssl x509 -req -in "$dir/$name.csr" -CA "$ca/ca.pem" -CAkey "$ca/ca-key.pem" \
    -CAcreateserial -days 30 -sha256 -extfile "$dir/$name.ext" -out "$dir/$name.pem" || return 1
  rm -f "$dir/$name.csr" "$dir/$name.ext"
}

# Makes the machine's authority unless it exists, and trusts it.
test_ca_install() {
  command -v openssl >/dev/null || { echo "test-ca.sh: openssl is missing (scripts/setup.sh)" >&2; return 1; }
  if [ ! -s "$TEST_CA_HOME/ca.pem" ] || [ ! -s "$TEST_CA_HOME/ca-key.pem" ]; then
    mkdir -p "$TEST_CA_HOME" && chmod 700 "$TEST_CA_HOME" || return 1
    _test_ca_make_authority "$TEST_CA_HOME" "Oriskel Test CA (this machine only)" || {
      echo "test-ca.sh: cannot make the test authority" >&2
      return 1
    }
  fi
  if ! cmp -s "$TEST_CA_HOME/ca.pem" "$TEST_CA_TRUSTED"; then
    mkdir -p "$(dirname "$TEST_CA_TRUSTED")"
    install -m 644 "$TEST_CA_HOME/ca.pem" "$TEST_CA_TRUSTED" && update-ca-certificates >/dev/null 2>&1 || {
      echo "test-ca.sh: cannot trust the test authority (run as root)" >&2
      return 1
    }
  fi
}

test_ca_certificates() {
  local dir=$1/tls
  test_ca_install || return 1
  mkdir -p "$dir/untrusted-ca" || return 1
  _test_ca_make_authority "$dir/untrusted-ca" "Oriskel Untrusted Test CA" &&
    _test_ca_make_server "$dir" good "IP:127.0.0.1,DNS:127.0.0.1" 127.0.0.1 "$TEST_CA_HOME" &&
    _test_ca_make_server "$dir" wronghost "DNS:localhost" localhost "$TEST_CA_HOME" &&
    _test_ca_make_server "$dir" untrusted "IP:127.0.0.1,DNS:127.0.0.1" 127.0.0.1 "$dir/untrusted-ca" || {
    echo "test-ca.sh: cannot make the server certificates" >&2
    return 1
  }
  TEST_CA_DIR=$dir
}
