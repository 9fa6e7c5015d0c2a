// Takes the addresses the desktop would open: a test points the URL handlers
// of the schemes it watches at the catcher's open slot.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <vector>

class UrlCatcher : public QObject {
    Q_OBJECT

public slots:
    void open(const QUrl& url) { opened.push_back(url.toString()); }

public:
    std::vector<QString> opened;
};
