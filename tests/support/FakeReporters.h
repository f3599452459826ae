/*
 * Keeps what the link reports in plain public fields, so a test can check it after the call.
 * FakeProgress holds the latest values, while FakeLinkReporter builds a list in call order.
 */
#pragma once

#include "core/link/Reporters.h"

#include <QString>
#include <QStringList>

namespace velcrest::test {

class FakeProgress : public link::ProgressReporter {
public:
    QString text;
    link::ReportOutcome outcome = link::ReportOutcome::Running;
    int progress = -1;
    int statusCount = 0;

    void report(link::ReportOutcome o, const QString& t) override
    {
        text = t;
        outcome = o;
        // Tells repeated reports apart, as text and outcome are overwritten.
        ++statusCount;
    }
    void setProgress(int p) override { progress = p; }
};

class FakeLinkReporter : public link::LinkReporter {
public:
    QStringList failedDevices; // a port number that names no port as ""
    void portOpenFailed(const std::optional<QString>& device, const QString&) override
    {
        failedDevices.append(device.value_or(QString()));
    }
};

} // namespace velcrest::test
