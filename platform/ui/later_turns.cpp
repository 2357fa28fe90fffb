#include "platform/ui/later_turns.h"

#include <QCoreApplication>
#include <QPointer>

#include <deque>
#include <utility>

namespace ui {
namespace {

struct Step
{
    QPointer<QObject> context;
    std::function<void()> run;
};

std::deque<Step> &waiting()
{
    static std::deque<Step> steps;
    return steps;
}

bool posted = false;

void runNext();

void post()
{
    posted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &runNext, Qt::QueuedConnection);
}

void runNext()
{
    posted = false;
    std::deque<Step> &steps = waiting();
    // The steps of contexts gone meanwhile take no turn.
    while (!steps.empty() && !steps.front().context)
        steps.pop_front();
    if (steps.empty())
        return;
    Step step = std::move(steps.front());
    steps.pop_front();
    step.run(); // a step that asks for another puts it behind those already waiting
    if (!steps.empty() && !posted)
        post();
}

} // namespace

void onLaterTurn(QObject *context, std::function<void()> step)
{
    waiting().push_back({context, std::move(step)});
    if (!posted && QCoreApplication::instance())
        post();
}

} // namespace ui
