#pragma once

#include "Controls.h"
#include "CrossTransport.h"
#include "FakeClock.h"
#include "FakePrompts.h"
#include "ModalDriver.h"
#include "RecordingLauncher.h"
#include "TempProgramFolder.h"
#include "core/preview/PreviewClock.h"
#include "app/mainwindow/MainWindow.h"
#include "app/common/Platform.h"
#include "app/root/VelcrestApplication.h"

#include <QFile>
#include <memory>

namespace velcrest::test {

// The serial devices a test machine pretends to have.
class FakeSerialDevices : public SerialDevices {
public:
    QStringList transmitters; // transmitter adapters found by the detection
    QStringList descriptions; // their names
    QStringList devices{QStringLiteral("/dev/ttyUSB0")};
    QStringList transmitterPorts() const override { return transmitters; }
    QStringList transmitterDescriptions() const override { return descriptions; }
    QStringList all() const override { return devices; }
};

// What the program folder and the cross start with.
struct AppSetup {
    // [system] PortPath names the cross's port, so no detection runs.
    QByteArray tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n";
    QStringList enrolled{QStringLiteral("LD010-0006")};
    link::VirtualCross::Options cross; // serials default to the enrolled ones
};

// The whole program on a fresh program folder, built through its composition
// root like main() builds it, with a scripted platform: an in-process virtual
// cross on the port, time that jumps, scripted answers to its questions.
struct AppRig {
    using Setup = AppSetup;

    TempProgramFolder dir;
    FakeClock clock;
    std::unique_ptr<CrossTransport> port;
    ManualPreviewClock time{QDateTime(QDate(2024, 3, 3), QTime(9, 5, 7))};
    RecordingLauncher launcher;
    FakePrompts prompts;
    FakeSerialDevices devices;
    std::unique_ptr<VelcrestApplication> app;

    explicit AppRig(Setup s = {}) { prepare(std::move(s)); }
    AppRig(const QByteArray& tiaoping, const QStringList& enrolled)
    {
        Setup s;
        s.tiaoping = tiaoping;
        s.enrolled = enrolled;
        prepare(std::move(s));
    }

    // Creates the program and runs its start steps, as main() does without the splash.
    VelcrestApplication& start()
    {
        app = std::make_unique<VelcrestApplication>(dir.folder(),
                                                    Platform{*port, clock, time, launcher, prompts, devices});
        app->start();
        app->mainWindow().show();
        return *app;
    }

    MainWindow& main() { return app->mainWindow(); }
    AppState& state() { return app->state(); }
    const link::VirtualCross::Cross& cross(int i = 0) const { return port->cross.crosses()[i]; }

private:
    void prepare(Setup s)
    {
        const QString shipped = qEnvironmentVariable("VELCREST_DATA") + QStringLiteral("/language/");
        for (const char* name : {"ENGLISH", "FRANCAIS", "ITALIANO", "NEDERLANDS"}) {
            QFile f(shipped + QLatin1String(name) + QStringLiteral(".ini"));
            if (f.open(QIODevice::ReadOnly))
                dir.write(QStringLiteral("language/") + QLatin1String(name) + QStringLiteral(".ini"), f.readAll());
        }
        dir.write(QStringLiteral("tiaoping.ini"), s.tiaoping);
        for (const QString& serial : s.enrolled)
            dir.write(QStringLiteral("Regedit/") + serial + QStringLiteral(".ini"), "[system]\ncheck=1\n");
        if (s.cross.serials.isEmpty())
            s.cross.serials = s.enrolled.isEmpty() ? QStringList{QStringLiteral("LD010-0006")} : s.enrolled;
        port = std::make_unique<CrossTransport>(clock, s.cross);
    }
};

} // namespace velcrest::test
