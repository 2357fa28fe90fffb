// Makes assets/logo-tramelo-first.png, the splash logo at the size of its first frames (360 pixels high,
// 0.9 of its 400, at one device pixel per pixel), from assets/logo-tramelo.png, the way the splash screen
// itself scaled it: in the painter's premultiplied format, smooth-scaled. Run by hand after the big logo
// changes, from the source tree:
//   g++ -std=c++20 -fPIC assets/make_first_logo.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_first_logo
//   /tmp/make_first_logo assets/logo-tramelo.png assets/logo-tramelo-first.png
// A test (tests/views/tst_assets.cpp) checks that the two still agree.

#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: make_first_logo BIG.png FIRST.png\n", stderr);
        return 2;
    }
    QImage big(QString::fromLocal8Bit(argv[1]));
    if (big.isNull()) {
        std::fputs("cannot read the big logo\n", stderr);
        return 1;
    }
    big.convertTo(QImage::Format_ARGB32_Premultiplied);
    constexpr int height = 360;
    const QImage first = big.scaled(
        qRound(qreal(height) * big.width() / big.height()), height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Saved straight (not premultiplied), as PNG stores it; compressed as much as the format allows.
    if (!first.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[2]), "PNG", 0)) {
        std::fputs("cannot write the first-frame logo\n", stderr);
        return 1;
    }
    return 0;
}
