#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class Spinner;

// A 42-pixel circle: the profile picture when there is one, else the name's initial.
class SidebarProfileAvatar : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarProfileAvatar(QWidget* parent = nullptr);

    void setName(const QString& displayName);
    // An absolute image address, or empty for none.
    void setImageUrl(const QString& url);
    QString initial() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_url;
    QPixmap m_image;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    Spinner* m_spinner;
};
