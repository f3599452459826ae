#pragma once

#include "link/Reporters.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace velcrest::test {

class FakeProgress : public link::ProgressReporter {
public:
    QString text;
    QColor colour;
    bool helpVisible = false;
    int progress = -1;
    int statusCount = 0;

    void setStatusText(const QString& t, const QColor& c) override
    {
        text = t;
        colour = c;
        ++statusCount;
    }
    void setHelpPanelVisible(bool v) override { helpVisible = v; }
    void setProgress(int p) override { progress = p; }
};

class FakeLinkReporter : public link::LinkReporter {
public:
    QStringList failedDevices;
    void portOpenFailed(const QString& device, const QString&) override { failedDevices.append(device); }
};

} // namespace velcrest::test
