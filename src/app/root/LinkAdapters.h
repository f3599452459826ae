#pragma once

#include <memory>

namespace velcrest {

class AppState;
class MasterSlaveSender;
class VelcrestApplication;

namespace link {
class LinkReporter;
class ProgressReporter;
class SignLink;
} // namespace link

// What the link and the master/slave window report reaches the user through the
// root's windows: the port error window and the progress window, made when first needed.
std::unique_ptr<link::LinkReporter> makePortErrorReporter(VelcrestApplication& app);
std::unique_ptr<link::ProgressReporter> makeProgressReporter(VelcrestApplication& app);
std::unique_ptr<MasterSlaveSender> makeMasterSlaveSender(link::SignLink& link, AppState& state,
                                                         VelcrestApplication& app);

} // namespace velcrest
