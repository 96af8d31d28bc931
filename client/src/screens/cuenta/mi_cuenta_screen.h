/*
 * Declares the account screen, which shows the signed-in user's account in a profile header, a
 * figures card, a details card and an actions card, and runs the account actions as slots. Each
 * long-running action has its own busy flag, read through an is...() getter and announced by the
 * matching ...Changed signal from its private setter. Loading, error and content are pages of one
 * stacked widget. Two breakpoint watchers switch the paired cards and the profile header between
 * stacked and side-by-side layouts at the widths kCardPairs and kHeaderRow.
 */
#pragma once

#include "api/app_context.h"
#include "models/cuenta_model.h"

#include <QJsonObject>
#include <QWidget>
#include <memory>
#include <optional>

class BreakpointWatcher;
class Card;
class ErrorPanel;
class ImagePicker;
class LocalFile;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SidebarProfileAvatar;
class StatTile;
class StatusChip;

// "Mi Cuenta": the signed-in user's profile, picture, status, role and figures, and the account's
// actions (edit, picture, password, sign-out, deletion request).
class MiCuentaScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 1120;
    static constexpr int kCardPairs = 900; // cards that come in pairs stand side by side from here
    static constexpr int kHeaderRow = 520; // the profile header's avatar, texts and badge in a row

    // picker and files default to the system's file dialog and the plain file system.
    explicit MiCuentaScreen(const AppContext& context, bool withBackBar = false, ImagePicker* picker = nullptr,
                            LocalFile* files = nullptr, QWidget* parent = nullptr);
    // Declared here and defined out of line because std::unique_ptr<ImagePicker> needs ImagePicker
    // to be a complete type where it is destroyed, and this header only forward-declares it.
    ~MiCuentaScreen() override;

    bool isLoading() const { return m_loading; }
    bool isUploadingPhoto() const { return m_uploadingPhoto; }
    bool isSavingProfile() const { return m_savingProfile; }
    bool isRequestingDeletion() const { return m_requestingDeletion; }
    bool isExporting() const { return m_exporting; }
    QString errorMessage() const { return m_error; }
    // Empty until the screen holds a loaded account, so callers must check has_value() before
    // reading it.
    const std::optional<AccountModel>& account() const { return m_account; }
    bool cardsSideBySide() const;
    bool headerInRow() const;

    QLabel* nameLabel() const { return m_name; }
    QLabel* emailLabel() const { return m_email; }
    QLabel* phoneLabel() const { return m_phone; }
    QLabel* cityLabel() const { return m_city; }
    QString initials() const;
    StatusChip* statusChip() const { return m_status; }
    QLabel* infoValue(const QString& row) const;
    StatTile* statTile(const QString& caption) const;
    QPushButton* avatarButton() const { return m_avatarButton; }
    QToolButton* editButton() const { return m_edit; }
    QToolButton* refreshButton() const { return m_refresh; }
    QPushButton* deleteAccountButton() const { return m_delete; }

public Q_SLOTS:
    void cargarCuenta();
    void editarPerfil();
    void cambiarContrasena();
    void elegirFoto(); // the "Foto de perfil" sheet
    void subirFoto();  // "Elegir de galería"
    void quitarFoto(); // "Quitar foto", after confirming
    void cerrarSesion();
    // "Descargar mis datos": asks where, then saves the server's archive there.
    void descargarDatos();
    void solicitarEliminacionCuenta();

Q_SIGNALS:
    void loadingChanged(bool loading);
    void photoBusyChanged(bool busy);
    void profileSavingChanged(bool saving);
    void deletionRequestChanged(bool requesting);
    void exportingChanged(bool exporting);

private:
    QWidget* buildHeaderBar(bool withBackBar);
    QWidget* buildContent();
    Card* buildProfileHeader();
    Card* buildStats();
    Card* buildInfo();
    Card* buildActions();
    void mostrarCuenta(const AccountModel& account, const QJsonObject& user);
    void showProfile();
    void arrangeCards(bool sideBySide);
    void arrangeHeader(bool row);
    void mensaje(const QString& text, bool error);
    // Each of these setters pairs with the signal of the same topic, so the getter and the signal
    // always agree.
    void setLoading(bool loading);
    void setUploadingPhoto(bool busy);
    void setSavingProfile(bool saving);
    void setRequestingDeletion(bool requesting);
    void setExporting(bool exporting);

    AppContext m_context;
    // Holds a picker the screen owns itself; m_picker is the pointer the screen actually calls,
    // and it may point at the caller's picker instead.
    std::unique_ptr<ImagePicker> m_ownPicker;
    ImagePicker* m_picker;
    LocalFile* m_files;

    // Starts true, so isLoading() reports true from construction until setLoading(false) is
    // called.
    bool m_loading = true;
    QString m_error;
    std::optional<AccountModel> m_account;
    // The raw user JSON, kept next to m_account because mostrarCuenta takes both.
    QJsonObject m_user;
    bool m_uploadingPhoto = false;
    bool m_savingProfile = false;
    bool m_requestingDeletion = false;
    bool m_exporting = false;
    QPushButton* m_exportButton = nullptr;

    QToolButton* m_refresh = nullptr;
    // Switches between m_loadingPage, m_errorPage and m_content.
    QStackedWidget* m_pages = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_errorPage = nullptr;
    ErrorPanel* m_errorPanel = nullptr;
    QWidget* m_content = nullptr;

    Card* m_headerCard = nullptr;
    QGridLayout* m_headerGrid = nullptr;
    QWidget* m_avatarBox = nullptr;
    QWidget* m_texts = nullptr;
    QPushButton* m_avatarButton = nullptr;
    SidebarProfileAvatar* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QToolButton* m_edit = nullptr;
    QWidget* m_emailRow = nullptr;
    QWidget* m_phoneRow = nullptr;
    QWidget* m_cityRow = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_phone = nullptr;
    QLabel* m_city = nullptr;
    StatusChip* m_status = nullptr;

    Card* m_statsCard = nullptr;
    Card* m_infoCard = nullptr;
    // The grid whose cells arrangeCards() reassigns when the paired cards go between stacked and
    // side by side.
    QGridLayout* m_pairs = nullptr;
    QList<StatTile*> m_tiles;
    // Each details row's caption paired with its value label, which lets infoValue() find a label
    // by caption.
    QList<QPair<QString, QLabel*>> m_info;
    QPushButton* m_delete = nullptr;
    // One watcher per breakpoint: m_pairWatcher drives arrangeCards() and m_headerWatcher drives
    // arrangeHeader().
    BreakpointWatcher* m_pairWatcher = nullptr;
    BreakpointWatcher* m_headerWatcher = nullptr;
};
