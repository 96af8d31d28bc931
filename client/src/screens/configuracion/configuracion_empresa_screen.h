/*
 * Declares the company profile screen, which reports unsaved changes by comparing a snapshot of
 * its fields with the one taken when the profile was last loaded or saved. Its accessors expose
 * each field, button, label and layout state, and its three state flags each emit a signal when
 * set. The slots load, save and pick a logo. The private builders assemble the layout once, and
 * the setters keep the flags, the logo reference and the button states consistent.
 */
#pragma once

#include "api/app_context.h"
#include "models/empresa_config.h"
#include "widgets/buttons.h"
#include "widgets/unsaved_changes.h"

#include <QWidget>
#include <functional>
#include <memory>

class BusyOverlay;
class BreakpointWatcher;
class Card;
class ImagePicker;
class LocalFile;
class LogoPreview;
class PrimaryButton;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class TextField;

// "Configuración de Empresa": the company profile printed on every document, and its logo.
class ConfiguracionEmpresaScreen : public QWidget, public UnsavedChanges
{
    Q_OBJECT
public:
    // m_snapshot is retaken after each load into the fields and after each successful save. So
    // edits, including a new logo reference if fieldSnapshot covers it, stay "unsaved" until a
    // save succeeds.
    bool hasUnsavedChanges() const override { return fieldSnapshot(this) != m_snapshot; }
    // From these widths on, the logo preview stands beside its texts (measured on the card) and the
    // fields go two per row.
    static constexpr int kLogoSideBySide = 560;
    static constexpr int kFieldPairs = 680;
    // The widest the content column grows; beyond it the column stays centred.
    static constexpr int kMaxContentWidth = 1040;

    // picker and files default to the system's file dialog and the plain file system. withBackBar:
    // pushed over the whole window (compact layout) rather than shown as a sidebar page.
    explicit ConfiguracionEmpresaScreen(const AppContext& context, bool withBackBar = false,
                                        ImagePicker* picker = nullptr, LocalFile* files = nullptr,
                                        QWidget* parent = nullptr);
    // Declared out of line so m_ownPicker can hold an ImagePicker that is only forward-declared
    // here.
    ~ConfiguracionEmpresaScreen() override;

    TextField* nombreComercialField() const { return m_nombre; }
    TextField* responsableField() const { return m_responsable; }
    TextField* matriculaField() const { return m_matricula; }
    TextField* direccionField() const { return m_direccion; }
    TextField* telefonoField() const { return m_telefono; }
    TextField* whatsappField() const { return m_whatsapp; }
    TextField* emailField() const { return m_email; }
    TextField* webField() const { return m_web; }
    TextField* instagramField() const { return m_instagram; }

    QToolButton* refreshButton() const { return m_refresh; }
    PrimaryButton* headerSaveButton() const { return m_headerSave; }
    PrimaryButton* saveButton() const { return m_save; }
    PrimaryButton* logoButton() const { return m_logoButton; }
    LogoPreview* logoPreview() const { return m_preview; }
    QLabel* logoTitle() const { return m_logoTitle; }
    QLabel* logoText() const { return m_logoText; }
    QLabel* headerPreviewName() const { return m_previewName; }
    QLabel* headerPreviewLine() const { return m_previewLine; }
    QWidget* logoCard() const;

    // Either a local file path or a web address; it is saved exactly as held.
    QString logoReference() const { return m_logoReference; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isUploading() const { return m_uploading; }
    bool logoSideBySide() const;
    bool fieldsInPairs() const;

public Q_SLOTS:
    // Fills the fields from the profile held in memory, then from the backend.
    void cargar();
    // Writes the fields to the memory copy at once, then sends them to the backend.
    void guardar();
    // Lets the user pick an image, previews it, uploads it, and on success saves the profile
    // quietly.
    void elegirLogo();

Q_SIGNALS:
    // Each signal fires on every call to its setter, even when the value does not change.
    void loadingChanged(bool loading);
    void savingChanged(bool saving);
    void uploadingChanged(bool uploading);

private:
    QString m_snapshot; // the fields as last loaded or saved
    QWidget* buildHeader();
    QWidget* buildBanner();
    Card* buildLogoCard();
    Card* buildDatosCard();
    Card* buildContactoCard();
    Card* buildPresenciaCard();
    QWidget* buildHeaderPreview();
    Card* sectionCard(const QString& title, const QString& subtitle, const QString& icon);

    void fillFrom(const EmpresaConfig& empresa);
    EmpresaConfig fromFields() const;
    // quiet hides the success message. then, if set, runs once when the save ends, whatever the
    // outcome.
    void guardarConfiguracion(bool quiet, std::function<void()> then);
    void setLogoReference(const QString& reference);
    void updateLogoTexts();
    void updateHeaderPreview();
    void setLoading(bool loading);
    void setSaving(bool saving);
    void setUploading(bool uploading);
    void updateButtons();
    void layoutLogo(bool sideBySide);
    void layoutFields(bool pairs);

    AppContext m_context;
    // Owns the default picker only when none was injected. It must stay declared before m_picker,
    // whose initialiser reads it.
    std::unique_ptr<ImagePicker> m_ownPicker;
    ImagePicker* m_picker;
    // Never null after construction; not owned.
    LocalFile* m_files;

    QString m_logoReference;
    bool m_loading = false;
    bool m_saving = false;
    // While saving or uploading, every button is disabled; uploading also spans the quiet save
    // that follows an upload.
    bool m_uploading = false;

    QWidget* m_column = nullptr;
    BusyOverlay* m_overlay = nullptr;
    QToolButton* m_refresh = nullptr;
    PrimaryButton* m_headerSave = nullptr;
    // Stays null until the constructor creates it near the end; updateButtons uses that to skip
    // calls made during building.
    PrimaryButton* m_save = nullptr;

    Card* m_logoCard = nullptr;
    QGridLayout* m_logoGrid = nullptr;
    LogoPreview* m_preview = nullptr;
    QWidget* m_logoTexts = nullptr;
    QLabel* m_logoTitle = nullptr;
    QLabel* m_logoText = nullptr;
    PrimaryButton* m_logoButton = nullptr;
    BreakpointWatcher* m_logoWatcher = nullptr;

    TextField* m_nombre = nullptr;
    TextField* m_responsable = nullptr;
    TextField* m_matricula = nullptr;
    TextField* m_direccion = nullptr;
    TextField* m_telefono = nullptr;
    TextField* m_whatsapp = nullptr;
    TextField* m_email = nullptr;
    TextField* m_web = nullptr;
    TextField* m_instagram = nullptr;
    QGridLayout* m_datosGrid = nullptr;
    QGridLayout* m_contactoGrid = nullptr;
    BreakpointWatcher* m_fieldsWatcher = nullptr;

    QLabel* m_previewName = nullptr;
    QLabel* m_previewLine = nullptr;
};
