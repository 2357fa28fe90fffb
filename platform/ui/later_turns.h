#pragma once
// Work that can wait for the window: made one step per turn of the event loop, in the order it was asked for,
// whoever asks. A screen made in parts, or the screens of a shell made one after another, each post their next
// part; posted apart, two such chains both ran in the same turn (Qt sends every event posted before a turn began
// in that turn), and their parts added up to one long wait of the window. Queued here, one part runs per turn, and
// the window answers, lays out and paints between parts.

#include <QObject>

#include <functional>

namespace ui {

/** Runs `step` on a later turn of the event loop, after every step asked for before it, one step per turn. A step
    whose `context` is gone by then is dropped. Call from the GUI thread. */
void onLaterTurn(QObject *context, std::function<void()> step);

} // namespace ui
