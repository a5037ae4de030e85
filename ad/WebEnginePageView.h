// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page on Linux: Qt WebEngine's view, in the engine's default profile, which keeps
// nothing on disk.

#include "ad/PageView.h"

class QWebEngineLoadingInfo;
class QWebEngineView;

class WebEnginePageView : public PageView {
    Q_OBJECT

public:
    WebEnginePageView(const QString &url, QWidget *parent = nullptr);

    void load() override;

private:
    void loadingChanged(const QWebEngineLoadingInfo &info);

    QString m_url;
    QWebEngineView *m_view;
    bool m_told = false;
};
