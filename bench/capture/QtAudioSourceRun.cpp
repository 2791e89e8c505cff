/*
 * Runs the capture comparison for Qt's QAudioSource. It records every input's description for the
 * printout and picks the input whose description equals the server's source name. It creates,
 * starts and later destroys the source on a worker thread through blocking queued calls. Each
 * readyRead hands the bytes read to CCaptureRun::Block, and a stop with an error reports Lost. The
 * order is fixed: the source is set up before Measure and KillServer, reset on its thread before
 * the thread quits, and Print comes last.
 */
#include "QtAudioSourceRun.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

#include <memory>

namespace bench {

void RunQtAudioSource(CPulseServer& server, std::chrono::seconds duration) {
    std::vector<std::string> names;
    // Stays a default-constructed device when no description matches the server's source name.
    QAudioDevice voice;
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        names.push_back(device.description().toStdString());
        if (device.description().toStdString() == server.SourceName())
            voice = device;
    }
    CCaptureRun run;
    // The source lives on a thread of its own with an event loop, as the product would need.
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    QAudioFormat format;
    format.setSampleRate(CPulseServer::kRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    std::unique_ptr<QAudioSource> source;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            source = std::make_unique<QAudioSource>(voice, format);
            // kRate / 100 frames is 10 ms of mono float audio; times 4 bytes per sample and
            // doubled, this asks for 20 ms of buffer in bytes.
            source->setBufferSize(CPulseServer::kRate / 100 * int(sizeof(float)) * 2);
            QIODevice* io = source->start();
            QObject::connect(io, &QIODevice::readyRead, io, [&run, io] {
                const QByteArray bytes = io->readAll();
                // The sample count is the byte count divided by sizeof(float).
                run.Block(reinterpret_cast<const float*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size()) / sizeof(float));
            });
            QObject::connect(
                source.get(), &QAudioSource::stateChanged, source.get(),
                [&run, &source](QAudio::State state) {
                    // Only a stop that carries an error counts as losing the device; a stop
                    // without one is not reported.
                    if (state == QAudio::StoppedState && source->error() != QAudio::NoError)
                        run.Lost("StoppedState, error " + std::to_string(int(source->error())));
                });
        },
        Qt::BlockingQueuedConnection);
    run.Measure(server, duration);
    run.KillServer(server);
    // The source is destroyed on the thread that made it, and this must come before quit: once
    // that thread's event loop has stopped, a blocking queued call would wait forever.
    QMetaObject::invokeMethod(
        &context, [&] { source.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    run.Print("Qt Multimedia 6.4 QAudioSource", names);
}

} // namespace bench
