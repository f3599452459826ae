#include "app/widgets/GifView.h"

#include "core/preview/AnimationList.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMovie>

namespace velcrest {

GifView::GifView(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("imgGif"));
    setFixedSize(192, 192);
    setScaledContents(true);
    setStyleSheet(QStringLiteral("background: black;"));
}

bool GifView::playFile(const QString& path, int speedCode)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    auto* movie = new QMovie(path, QByteArray(), this);
    // A file with a GIF header and nothing playable is refused as well.
    if (!movie->isValid() || QImageReader(path).read().isNull()) {
        delete movie;
        return false;
    }
    // The file's own loop count does not matter: a preview plays until replaced.
    connect(movie, &QMovie::finished, movie, &QMovie::start, Qt::QueuedConnection);
    if (const int percent = animation::gifSpeedPercent(speedCode))
        movie->setSpeed(percent);
    if (m_movie) {
        m_movie->stop();
        m_movie->deleteLater();
    }
    m_movie = movie;
    m_file = path;
    setMovie(movie);
    movie->start();
    return true;
}

} // namespace velcrest
