// The account's actions: edit the profile, the password, the picture, download the data, sign out and
// request the deletion. The screen's layout and loading live in mi_cuenta_screen.cpp.
#include "api/api_client.h"
#include "api/async.h"
#include "api/session_store.h"
#include "platform/file_picker.h"
#include "platform/image_picker.h"
#include "platform/local_file.h"
#include "screens/auth/session_flow.h"
#include "screens/cuenta/mi_cuenta_comun.h"
#include "screens/cuenta/mi_cuenta_dialogs.h"
#include "screens/cuenta/mi_cuenta_screen.h"
#include "services/cuenta_service.h"
#include "widgets/bottom_sheet.h"
#include "widgets/buttons.h"
#include "widgets/icons.h"
#include "widgets/sheet_option.h"
#include "widgets/sidebar_profile_avatar.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"

#include <QDate>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Passed to the image picker as its quality argument when subirFoto asks for a photo.
constexpr int kImageQuality = 82;

using MiCuentaComun::cardTitle;
using MiCuentaComun::sinException;

} // namespace

// Every action in this file reports its outcome here: `error` true picks the Error snack bar,
// false the Success one.
void MiCuentaScreen::mensaje(const QString& text, bool error)
{
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Success);
}

void MiCuentaScreen::editarPerfil()
{
    // Leaving when no account is loaded or a save is running keeps a second dialog from starting a
    // parallel update.
    if (!m_account || m_savingProfile) {
        return;
    }
    const AccountProfile& p = m_account->profile();
    // The dialog is seeded with the same fallbacks showProfile uses, so a blank stored name
    // appears in the field as "Usuario" and a blank e-mail as "-"; the password slot starts empty.
    auto* dialog = new EditarPerfilDialog(this, {p.name.trimmed().isEmpty() ? u"Usuario"_s : p.name,
                                                 p.email.trimmed().isEmpty() ? u"-"_s : p.email, p.phone, p.city, {}});
    connect(dialog, &OverlayDialog::finished, this, [this, dialog](const QString& choice) {
        // An empty choice means the dialog was closed without saving; the dialog only finishes
        // with a choice after its own validate() passed.
        if (choice.isEmpty()) {
            return;
        }
        // Read before the request goes out; contrasenaActual is empty unless the e-mail was
        // changed.
        const EditarPerfilDialog::Valores v = dialog->valores();
        // Disables the edit button while the update runs; the callback resets it first, on success
        // and on failure alike.
        setSavingProfile(true);
        whenDone(AccountService(m_context.api).updateProfile({v.nombre, v.correo, v.telefono, v.ciudad,
                                                              v.contrasenaActual}),
                 this, [this](const ProfileResult& result) {
                     setSavingProfile(false);
                     if (!result.ok()) {
                         mensaje(sinException(result.error().message()), true);
                         return;
                     }
                     const AccountProfile& saved = result.value();
                     // The saved e-mail goes into the session store under EmailKey, and m_account
                     // and the m_user record get the saved name and e-mail, so every copy matches
                     // the header that showProfile redraws.
                     m_context.session->setValue(QLatin1String(SessionStore::EmailKey), saved.email);
                     m_account = m_account->copyWith(saved);
                     m_user.insert(u"name"_s, saved.name);
                     m_user.insert(u"email"_s, saved.email);
                     showProfile();
                     mensaje(u"Perfil actualizado correctamente."_s, false);
                 });
    });
    dialog->open();
    dialog->nombreField()->edit()->setFocus();
}

void MiCuentaScreen::cambiarContrasena()
{
    // No busy guard here, unlike the other actions; the fields are read only once the dialog
    // finishes with a choice.
    auto* dialog = new CambiarContrasenaDialog(this);
    connect(dialog, &OverlayDialog::finished, this, [this, dialog](const QString& choice) {
        if (choice.isEmpty()) {
            return;
        }
        // Both texts are sent exactly as typed, without trimming; the dialog has already checked
        // the new one and its repetition.
        whenDone(AccountService(m_context.api).changePassword(dialog->actualField()->text(),
                                                               dialog->nuevaField()->text()),
                 this, [this](const AccountDone& result) {
                     if (!result.ok()) {
                         mensaje(sinException(result.error().message()), true);
                         return;
                     }
                     mensaje(u"Contraseña actualizada correctamente."_s, false);
                 });
    });
    dialog->open();
    dialog->actualField()->edit()->setFocus();
}

void MiCuentaScreen::elegirFoto()
{
    // While an upload or removal runs, or before the account has loaded, the sheet does not open.
    if (m_uploadingPhoto || !m_account) {
        return;
    }
    auto* sheet = new BottomSheet(this);
    sheet->setObjectName(u"photoSheet"_s);
    auto* title = cardTitle(u"Foto de perfil"_s, sheet);
    title->setContentsMargins(8, 6, 8, 6);
    sheet->body()->addWidget(title);
    SheetOption::Item galeria;
    galeria.icon = u"photo_library"_s;
    galeria.title = u"Elegir de galería"_s;
    // "Elegir de galería" is always offered; "Quitar foto" is added below only when the account
    // has a non-blank image.
    QPushButton* elegir = SheetOption::create(sheet, galeria);
    elegir->setObjectName(u"pickPhoto"_s);
    sheet->body()->addWidget(elegir);
    connect(elegir, &QPushButton::clicked, this, [this, sheet] {
        // The sheet is dismissed before subirFoto opens the picker.
        sheet->dismiss();
        subirFoto();
    });
    const std::optional<QString>& image = m_account->profileImage();
    if (image && !image->trimmed().isEmpty()) {
        SheetOption::Item quitar;
        quitar.icon = u"delete"_s;
        quitar.title = u"Quitar foto"_s;
        quitar.iconColor = Theme::danger();
        QPushButton* remove = SheetOption::create(sheet, quitar);
        remove->setObjectName(u"removePhoto"_s);
        remove->setStyleSheet(u"color: %1;"_s.arg(Theme::css(Theme::danger())));
        sheet->body()->addWidget(remove);
        connect(remove, &QPushButton::clicked, this, [this, sheet] {
            sheet->dismiss();
            // Removing asks for confirmation first; only a non-empty choice reaches quitarFoto.
            auto* confirm = OverlayDialog::confirm(
                this, u"Quitar foto"_s, u"¿Querés eliminar tu foto de perfil? Volverán a mostrarse tus iniciales."_s,
                u"Quitar foto"_s);
            confirm->setObjectName(u"confirmRemovePhoto"_s);
            connect(confirm, &OverlayDialog::finished, this, [this](const QString& choice) {
                if (!choice.isEmpty()) {
                    quitarFoto();
                }
            });
            confirm->open();
        });
    }
    sheet->open();
}

void MiCuentaScreen::subirFoto()
{
    // No path means the user cancelled the picker, which ends silently; only an unreadable file
    // gets a message.
    const std::optional<QString> path = m_picker->elegirImagen(this, kImageQuality);
    if (!path) {
        return;
    }
    const std::optional<QByteArray> bytes = m_files->read(*path);
    if (!bytes) {
        mensaje(u"No se pudo leer la imagen seleccionada."_s, true);
        return;
    }
    // The busy state greys the avatar button, so elegirFoto cannot start another upload until the
    // callback clears it.
    setUploadingPhoto(true);
    whenDone(AccountService(m_context.api).uploadProfileImage(*path, *bytes), this,
             [this](const ProfileImageResult& result) {
                 setUploadingPhoto(false);
                 if (!result.ok()) {
                     mensaje(sinException(result.error().message()), true);
                     return;
                 }
                 // The returned image value replaces the old one in a copy of the account, and
                 // showProfile rebuilds the avatar's URL from it.
                 m_account = m_account->copyWithProfileImage(result.value());
                 showProfile();
                 mensaje(u"Foto de perfil actualizada."_s, false);
             });
}

void MiCuentaScreen::quitarFoto()
{
    // Removal shares the upload's busy state, so the avatar looks busy and the button stays
    // disabled during the request.
    setUploadingPhoto(true);
    whenDone(AccountService(m_context.api).deleteProfileImage(), this, [this](const AccountDone& result) {
        setUploadingPhoto(false);
        if (!result.ok()) {
            mensaje(sinException(result.error().message()), true);
            return;
        }
        // With the image cleared, showProfile hands the avatar an empty URL.
        m_account = m_account->clearProfileImage();
        showProfile();
        mensaje(u"Foto de perfil eliminada."_s, false);
    });
}

void MiCuentaScreen::descargarDatos()
{
    // The destination is asked for before any request, so cancelling the save dialog costs no
    // network call.
    if (m_exporting) {
        return;
    }
    // The suggested name carries today's date in yyyy-MM-dd form.
    const QString sugerido = u"obranova-datos-%1.zip"_s.arg(QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    const std::optional<QString> destino = FilePicker::current().elegirDestino(this, u"Guardar archivo"_s, sugerido,
                                                                               u"Archivos (*.zip)"_s);
    if (!destino) {
        return;
    }
    setExporting(true);
    // The path is captured by value because `destino` is gone when the export arrives.
    whenDone(AccountService(m_context.api).exportData(), this, [this, path = *destino](const AccountExport& result) {
        setExporting(false);
        if (!result.ok()) {
            mensaje(sinException(result.error().message()), true);
            return;
        }
        // Written beside the target and moved over it at the end: a failed write leaves no half file.
        QSaveFile file(path);
        // A short write counts as a failure, and commit() runs only after the whole archive was
        // written; any of the three steps failing reports QSaveFile's error text.
        if (!file.open(QIODevice::WriteOnly) || file.write(result.value()) != result.value().size() || !file.commit()) {
            mensaje(u"No se pudo guardar el archivo: %1"_s.arg(file.errorString()), true);
            return;
        }
        mensaje(u"Tus datos se guardaron en %1."_s.arg(QFileInfo(path).fileName()), false);
    });
}

void MiCuentaScreen::setExporting(bool exporting)
{
    // Disables the button and swaps its label while the export is prepared; exportingChanged lets
    // watchers follow the same state.
    m_exporting = exporting;
    m_exportButton->setEnabled(!exporting);
    m_exportButton->setText(exporting ? u"Preparando tus datos…"_s : u"Descargar mis datos"_s);
    Q_EMIT exportingChanged(exporting);
}

void MiCuentaScreen::cerrarSesion()
{
    auto* confirm = OverlayDialog::confirm(this, u"Cerrar sesión"_s, u"¿Querés cerrar la sesión actual de Obranova?"_s,
                                           u"Cerrar sesión"_s);
    confirm->setObjectName(u"confirmLogout"_s);
    connect(confirm, &OverlayDialog::finished, this, [this](const QString& choice) {
        if (choice.isEmpty()) {
            return;
        }
        // The session is signed out before SessionFlow::signedOut takes over navigation with the
        // same context.
        m_context.session->signOut();
        SessionFlow::signedOut(this, m_context);
    });
    confirm->open();
}

void MiCuentaScreen::solicitarEliminacionCuenta()
{
    // A request still in flight makes the button do nothing.
    if (m_requestingDeletion) {
        return;
    }
    auto* dialog = new EliminarCuentaDialog(this);
    connect(dialog, &OverlayDialog::finished, this, [this, dialog](const QString& choice) {
        if (choice.isEmpty()) {
            return;
        }
        // Asked without the session, with the e-mail shown here and the password typed.
        ApiRequest request
            = ApiRequest::post(CallStyle::Account, u"account/request_account_deletion.php"_s,
                               QJsonObject{{u"email"_s, m_account ? m_account->profile().email : QString()},
                                           {u"password"_s, dialog->contrasenaField()->text()},
                                           {u"password_confirmation"_s, dialog->repetirField()->text()},
                                           {u"accepted"_s, true}})
                  .withFallback(u"No se pudo registrar la solicitud."_s);
        // Sent without a session token, and with a 25-second timeout.
        request.rules.tokenRule = TokenRule::None;
        request.rules.unauthorizedMessage.clear(); // a wrong password is the backend's own message
        request.rules.timeout = 25s;
        setRequestingDeletion(true);
        whenDone(m_context.api->send(request), this, [this](const ApiResult& result) {
            setRequestingDeletion(false);
            if (!result.ok()) {
                // The failure text from the api result is shown as is, without sinException.
                mensaje(result.message, true);
                return;
            }
            // The backend's "message" is preferred; when it is empty a fixed text announces the
            // confirmation e-mail.
            const QString message = result.body.value(QLatin1String("message")).toString();
            auto* done = new OverlayDialog(
                this, u"Solicitud recibida"_s,
                message.isEmpty() ? u"Recibimos tu solicitud. Te enviaremos una confirmación por correo."_s : message);
            done->setObjectName(u"deletionReceived"_s);
            // The mail icon is inserted at index 0, above the dialog's text.
            done->body()->insertWidget(0, Icons::label(u"mark_email_read"_s, 40, Theme::main().accent, done),
                                       0, Qt::AlignHCenter);
            done->addButton(u"Entendido"_s, OverlayDialog::Role::Primary);
            done->open();
        });
    });
    dialog->open();
    dialog->contrasenaField()->edit()->setFocus();
}

void MiCuentaScreen::setUploadingPhoto(bool busy)
{
    // Sets the upload flag, the avatar's busy look, the button's enabled state and
    // photoBusyChanged together, so they never disagree.
    m_uploadingPhoto = busy;
    m_avatar->setBusy(busy);
    m_avatarButton->setEnabled(!busy);
    Q_EMIT photoBusyChanged(busy);
}

void MiCuentaScreen::setSavingProfile(bool saving)
{
    // While saving, the edit button is disabled and shows an hourglass instead of the pencil.
    m_savingProfile = saving;
    m_edit->setEnabled(!saving);
    m_edit->setIcon(Icons::icon(saving ? u"hourglass_empty"_s : u"edit"_s, Theme::main().accent));
    Q_EMIT profileSavingChanged(saving);
}

void MiCuentaScreen::setRequestingDeletion(bool requesting)
{
    // While the request runs, the delete button is disabled and its label says the request is
    // being sent.
    m_requestingDeletion = requesting;
    m_delete->setEnabled(!requesting);
    m_delete->setText(requesting ? u"Enviando solicitud..."_s : u"Eliminar cuenta"_s);
    Q_EMIT deletionRequestChanged(requesting);
}
