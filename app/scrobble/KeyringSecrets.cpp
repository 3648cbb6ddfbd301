/*
 * Keeps each secret as one keyring item, found again by the schema and a single "setting"
 * attribute that holds the key. Reading, writing and clearing are blocking libsecret calls that
 * must build the same attribute, or they would miss each other's items. openSecretStore asks once
 * whether a secret service can be reached and otherwise falls back to the settings file.
 */
#include "app/scrobble/KeyringSecrets.h"

#include "app/scrobble/SettingsFileSecrets.h"

#include <QSettings>
#include <libsecret/secret.h>

namespace quavera::scrobble {

namespace {

const SecretSchema* schema() {
    // Static, so the pointer handed to libsecret stays valid after the return. The entry with a
    // null name ends the attribute list.
    static const SecretSchema quaveraSchema = {
        "org.quavera.Quavera.Scrobbling",
        SECRET_SCHEMA_NONE,
        {{"setting", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &quaveraSchema;
}

// The error's own text never holds the secret; it is dropped all the same.
bool succeeded(GError* error) {
    if (error) {
        g_error_free(error);
        return false;
    }
    return true;
}

} // namespace

bool KeyringSecrets::serviceRuns() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service) {
        g_object_unref(service);
    }
    // succeeded() must run even when there is no service, since it frees the error.
    return succeeded(error) && service;
}

QString KeyringSecrets::read(const QString& key) {
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(schema(), nullptr, &error, "setting",
                                                  key.toUtf8().constData(), nullptr);
    QString value;
    // A key that was never stored gives a null password without an error; like a failure, it reads
    // as an empty string.
    if (succeeded(error) && password) {
        value = QString::fromUtf8(password);
    }
    secret_password_free(password);
    return value;
}

bool KeyringSecrets::write(const QString& key, const QString& value) {
    GError* error = nullptr;
    const QByteArray setting = key.toUtf8();
    // An empty value removes the item, which read() then reports as empty too. Success is judged
    // by the error and not by the call's own result, which is false when nothing matched, so
    // clearing an absent key counts as done.
    if (value.isEmpty()) {
        secret_password_clear_sync(schema(), nullptr, &error, "setting", setting.constData(),
                                   nullptr);
        return succeeded(error);
    }
    const QByteArray label = "Quavera: " + setting;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                               value.toUtf8().constData(), nullptr, &error, "setting",
                               setting.constData(), nullptr);
    return succeeded(error);
}

std::unique_ptr<SecretStore> openSecretStore(QSettings& settings) {
    if (KeyringSecrets::serviceRuns()) {
        return std::make_unique<KeyringSecrets>();
    }
    return std::make_unique<SettingsFileSecrets>(settings);
}

} // namespace quavera::scrobble
