#pragma once

#include <QLabel>

class QMovie;

namespace velcrest {

// An animation preview: a GIF stretched over 192 x 192, looping.
class GifView : public QLabel {
    Q_OBJECT
public:
    explicit GifView(QWidget* parent = nullptr);

    // Plays the file at the speed of the speed code (codes without a speed
    // of their own play at the file's pace). A missing or unreadable file
    // leaves the previous picture and gives false.
    [[nodiscard]] bool playFile(const QString& path, int speedCode);
    QMovie* gif() const { return m_movie; }
    QString file() const { return m_file; }

private:
    QMovie* m_movie = nullptr;
    QString m_file;
};

} // namespace velcrest
