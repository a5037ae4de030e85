// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page view for the corner window's tests that loads nothing: the test says when the page
// has loaded or failed by emitting the view's signals. It may also fail as loading starts,
// as a view without a browser does.

#include "ad/PageView.h"

class StandInPage : public PageView {
public:
    enum class OnLoad { Wait, FailAtOnce };
    explicit StandInPage(OnLoad onLoad = OnLoad::Wait) : m_onLoad(onLoad) {}

    void load() override
    {
        ++loads;
        if (m_onLoad == OnLoad::FailAtOnce)
            Q_EMIT failed(QStringLiteral("no browser"));
    }

    int loads = 0;

private:
    OnLoad m_onLoad;
};
