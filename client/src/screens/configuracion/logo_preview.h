#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class LocalFile;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class Spinner;

// The logo box of the profile screen: the picture from a local file or from a web address (with a
// spinner while it arrives), else a placeholder with "Sin logo". A picture that cannot be read or
// fetched shows the placeholder, without a message.
class LogoPreview : public QWidget
{
    Q_OBJECT
public:
    enum class State { Placeholder, Loading, Image };

    LogoPreview(LocalFile* files, QWidget* parent = nullptr);

    void setReference(const QString& reference);
    State state() const { return m_state; }
    const QImage& image() const { return m_image; }

    // A web address, or a local picture on screen: the screen then speaks of a configured logo.
    static bool isWebAddress(const QString& reference);
    bool showsLogo(const QString& reference) const;

Q_SIGNALS:
    void stateChanged(LogoPreview::State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setState(State state, const QImage& image = {});

    LocalFile* m_files;
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_pending;
    QString m_reference;
    State m_state = State::Placeholder;
    QImage m_image;
    Spinner* m_spinner;
};
