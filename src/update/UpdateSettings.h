#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Where the update check asks, whom it trusts and how long it waits.
struct UpdateSettings {
    // The update information file; only an https address is ever requested.
    QUrl informationUrl;
    // The vendor's Ed25519 public key (PEM) that signs every setup; empty:
    // no key, so no setup passes the verification.
    QByteArray publicKey;
    // Each request ends when it takes longer (with a cancel button: when no
    // data came for that long); the check for a newer version ends after
    // this time as a whole, with or without a window.
    int timeoutMs = 30000;
    // "FileVersion" and "InternalName" of the running program.
    QString ownVersion;
    QString internalName;
};

// The settings of this program: the information address from
// TRALVISYNC_UPDATE_URL and the key from the PEM file named by
// TRALVISYNC_UPDATE_KEY when they are set, else the vendor's built-in ones;
// the program's own version information.
UpdateSettings CurrentUpdateSettings();

// The vendor's built-in values.
QUrl BuiltInUpdateUrl();
QByteArray BuiltInUpdateKey();
