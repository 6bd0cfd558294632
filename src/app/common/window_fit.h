#pragma once
// Windows that fit the screen they open on, down to 1024 x 600 with a panel and a title bar: a
// window takes the size it wants where there is room and the screen's available area where there is
// not, and whatever then does not fit scrolls inside it while its buttons stay in view.

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace veltrane {

// Room a window manager takes around a window: borders and the title bar.
inline constexpr int kWindowFrameWidth = 16;
inline constexpr int kWindowFrameHeight = 40;
// Room a title bar takes beside the title: icon and buttons.
inline constexpr int kTitleBarButtons = 140;

// The room for a window's contents on the screen it opens on (its parent's, or the primary one).
inline QSize screenRoomFor(const QWidget* window) {
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QRect available = screen->availableGeometry();
    return {std::max(1, available.width() - kWindowFrameWidth), std::max(1, available.height() - kWindowFrameHeight)};
}

// `wanted`, or less where the screen is smaller; the minimum size shrinks with it.
inline void fitToScreen(QWidget* window, QSize wanted) {
    const QSize room = screenRoomFor(window);
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->resize(wanted.boundedTo(room));
}

// Grows the window to what its layout asks for now (wrapped text at its current width included),
// within the screen; used after its texts changed. It never shrinks here.
inline void growToContent(QWidget* window) {
    if (QLayout* layout = window->layout()) {
        layout->activate();
        const int width = std::max(window->width(), layout->sizeHint().width());
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->sizeHint().height();
        const QSize room = screenRoomFor(window);
        window->resize(QSize(width, std::max(window->height(), height)).boundedTo(room));
    }
}

// A scroll area that asks for its content's whole size (QScrollArea caps its wish at a few dozen
// lines); the window's size, bounded by the screen, decides whether it scrolls.
class WholeContentScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
    }
};

// A frameless scroll area holding `content` at its full size when there is room, with scroll bars
// when there is not.
inline QScrollArea* scrollingArea(QWidget* content, QWidget* parent) {
    auto* area = new WholeContentScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

// Wide enough for the whole title in a title bar beside its buttons, where the screen allows.
inline void keepTitleWhole(QWidget* window) {
    QFont titleFont = QGuiApplication::font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) + kTitleBarButtons;
    window->setMinimumWidth(std::min(std::max(window->minimumWidth(), wanted), screenRoomFor(window).width()));
}

}  // namespace veltrane
