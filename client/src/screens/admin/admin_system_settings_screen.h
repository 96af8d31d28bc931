#pragma once

#include "admin/ajustes_sistema.h"
#include "api/app_context.h"
#include "screens/admin/admin_page.h"
#include "widgets/unsaved_changes.h"

class ErrorPanel;
class PrimaryButton;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "Configuración del sistema": the published version with its notes and whether it is mandatory,
// the download addresses and the registration switch, saved together.
class AdminSystemSettingsScreen : public AdminPage, public UnsavedChanges
{
    Q_OBJECT
public:
    static constexpr int TwoColumns = 980;

    explicit AdminSystemSettingsScreen(const AppContext& context, bool withBack = true, QWidget* parent = nullptr);

    QString errorText() const { return m_error; }
    bool isSaving() const { return m_saving; }
    QLineEdit* versionField() const { return m_version; }
    QLineEdit* downloadPageField() const { return m_downloadPage; }
    QLineEdit* androidField() const { return m_android; }
    QLineEdit* windowsField() const { return m_windows; }
    QPlainTextEdit* notesField() const { return m_notes; }
    QCheckBox* forceSwitch() const { return m_force; }
    QCheckBox* registroSwitch() const { return m_registro; }
    PrimaryButton* saveButton() const { return m_save; }
    // The message shown under a field ("" when it is fine).
    QString fieldError(QLineEdit* field) const;
    bool twoColumns() const;
    bool hasUnsavedChanges() const override;

public Q_SLOTS:
    void cargar();
    void guardar();

Q_SIGNALS:
    void loaded();
    void saved(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool validar();
    QString snapshot() const;
    void mostrarChips();

    AppContext m_context;
    AjustesSistema m_ajustes;
    QString m_error;
    bool m_saving = false;
    QString m_snapshot; // the form as last loaded or saved

    QWidget* m_form;
    QWidget* m_errorBox;
    ErrorPanel* m_errorPanel;
    QBoxLayout* m_columns;
    QLabel* m_modeChip;
    QLineEdit* m_version;
    QCheckBox* m_force;
    QPlainTextEdit* m_notes;
    QLineEdit* m_downloadPage;
    QLineEdit* m_android;
    QLineEdit* m_windows;
    QCheckBox* m_registro;
    PrimaryButton* m_save;
};
