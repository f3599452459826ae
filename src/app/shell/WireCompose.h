#pragma once

namespace velcrest {

class AppState;
class MainWindow;
class ItemKindChooser;
class RemoveEnrolmentDialog;

// Connects the program lists, the item editor and their dialogs to the main
// window: start-page requests, message boxes, file dialogs, the item-check
// notice, the date-window menu and the preview mode.
void wireCompose(AppState& state, MainWindow& tpform, ItemKindChooser& chooser, RemoveEnrolmentDialog& frmdel);

} // namespace velcrest
