# Qt's headers are most of the compile time of every file here (a plain dialog
# source spends about two thirds of its time in them): each library parses them
# once, and the test programs share one parse per kind of test.

set(velcrest_pch_core
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QList> <QObject>
    <QString> <QStringList> <QVector> <functional> <memory> <optional> <vector>)
set(velcrest_pch_widgets
    ${velcrest_pch_core}
    <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget>
    <QPushButton> <QVBoxLayout> <QWidget>)

# A library's own precompiled header, from the list named by kind (core or widgets).
function(velcrest_precompile target kind)
    target_precompile_headers(${target} PRIVATE ${velcrest_pch_${kind}})
endfunction()
