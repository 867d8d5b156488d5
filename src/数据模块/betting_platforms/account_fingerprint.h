#pragma once

#include <QString>
#include <QStringList>

// Files and screens never carry a platform account name, only its
// fingerprint: 16 lower-case hexadecimal digits of an HMAC-SHA-256 keyed with
// a random key of this installation, so that a fingerprint cannot be
// recomputed from a guessed account name elsewhere. Records written before
// the key existed carry the plain SHA-256 prefix; they still match.

// "" for a blank account; the trimmed account otherwise. The key lives in
// `key_file` (created on first use, owner-only); empty: the user data folder's.
QString account_fingerprint(const QString& account, const QString& key_file = {});
// A key file that holds no key is kept as it is (its key made the stored
// fingerprints): the run then fingerprints in the older form, and a login
// cannot be told from another by a stored keyed fingerprint, so every stored
// one stays its own. Read once per process and file.
bool account_fingerprint_key_unreadable(const QString& key_file = {});
// The SHA-256 prefix of older records.
QString legacy_account_fingerprint(const QString& account);
// The fingerprint, then the older form: what a stored fingerprint may be.
QStringList account_fingerprint_candidates(const QString& account, const QString& key_file = {});
bool account_fingerprint_matches(const QString& stored, const QString& account,
                                 const QString& key_file = {});

QString default_account_fingerprint_key_file();

// A stored fingerprint belongs to the login of `fingerprint` and its older
// form `legacy`: equal to either. An empty `fingerprint` (no login) matches
// every stored one, an empty stored one every login; with the key unreadable
// (`keyed_form_unknown`) so does every stored one but another's older form.
bool stored_fingerprint_of_login(const QString& stored, const QString& fingerprint,
                                 const QString& legacy, bool keyed_form_unknown = false);
