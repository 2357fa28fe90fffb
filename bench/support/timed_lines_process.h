#pragma once
// A child process whose output is read line by line on a thread of its own, each line noted with the time it
// came: the fake back end's log of the requests it received tells when the program's request reached it. Stopped
// (SIGTERM, then SIGKILL) with this object.

#include "bench/support/x_display.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

class TimedLinesProcess
{
public:
    struct Line
    {
        QByteArray text; ///< without its end of line
        Clock::time_point at;
    };

    /** Starts `program` with `arguments`, its output read here, its errors on ours; `started()` tells whether it
        did. */
    TimedLinesProcess(const QString &program, const QStringList &arguments)
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        posix_spawn_file_actions_addclose(&actions, pipe[1]);
        std::vector<QByteArray> texts {program.toLocal8Bit()};
        for (const QString &argument : arguments)
            texts.push_back(argument.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        if (failed != 0) {
            _pid = -1;
            ::close(pipe[0]);
            return;
        }
        _output = pipe[0];
        _reader = std::thread([this] { read(); });
    }

    ~TimedLinesProcess()
    {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            bool ended = false;
            for (int i = 0; i < 300 && !ended; ++i) {
                ended = ::waitpid(_pid, nullptr, WNOHANG) == _pid;
                if (!ended)
                    std::this_thread::sleep_for(10ms);
            }
            if (!ended) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, nullptr, 0);
            }
        }
        if (_reader.joinable())
            _reader.join();
        if (_output >= 0)
            ::close(_output);
    }

    TimedLinesProcess(const TimedLinesProcess &) = delete;
    TimedLinesProcess &operator=(const TimedLinesProcess &) = delete;

    bool started() const { return _pid > 0; }

    /** The first line that `matches` and came at `since` or later, waiting for it until `deadline`; none when
        none came by then (or the output ended). */
    std::optional<Line> waitFor(
        const std::function<bool(const QByteArray &)> &matches, Clock::time_point since, Clock::time_point deadline)
    {
        std::unique_lock lock(_mutex);
        std::size_t looked = 0;
        while (true) {
            for (; looked < _lines.size(); ++looked)
                if (_lines[looked].at >= since && matches(_lines[looked].text))
                    return _lines[looked];
            if (_ended || _more.wait_until(lock, deadline) == std::cv_status::timeout) {
                for (; looked < _lines.size(); ++looked)
                    if (_lines[looked].at >= since && matches(_lines[looked].text))
                        return _lines[looked];
                return std::nullopt;
            }
        }
    }

    /** The first line that is `text` and came at `since` or later, as waitFor. */
    std::optional<Line> waitForLine(const QByteArray &text, Clock::time_point since, Clock::time_point deadline)
    {
        return waitFor([&text](const QByteArray &line) { return line == text; }, since, deadline);
    }

    /** Every line that came at `since` or later. */
    std::vector<Line> lines(Clock::time_point since)
    {
        const std::lock_guard lock(_mutex);
        std::vector<Line> found;
        for (const Line &line : _lines)
            if (line.at >= since)
                found.push_back(line);
        return found;
    }

private:
    void read()
    {
        QByteArray pending;
        char buffer[4096];
        while (true) {
            const ssize_t got = ::read(_output, buffer, sizeof buffer);
            const auto at = Clock::now();
            if (got <= 0)
                break;
            pending.append(buffer, qsizetype(got));
            const std::lock_guard lock(_mutex);
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                _lines.push_back({pending.left(end), at});
                pending.remove(0, end + 1);
            }
            _more.notify_all();
        }
        const std::lock_guard lock(_mutex);
        _ended = true;
        _more.notify_all();
    }

    pid_t _pid = -1;
    int _output = -1;
    std::mutex _mutex;
    std::condition_variable _more;
    std::vector<Line> _lines;
    bool _ended = false;
    std::thread _reader;
};

} // namespace bench
