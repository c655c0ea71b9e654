// The previewer and file-manager side of the desktop launcher, against small
// fake services on a private bus of its own (never the user's session bus).
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>
#include <optional>

#include "fileops/qt/desktop_launcher.h"
#include "launcher_reply.h"

namespace {

// The name under which the client connection is registered in this process. The tests hand the
// same name to the launcher, so it speaks on the private bus.
const QString kClient = QStringLiteral("fileops-client");

// What a fake service was sent; written on the service's thread.
struct Received {
  QMutex lock;
  QStringList calls;
  void Add(const QString& call) {
    QMutexLocker hold(&lock);
    calls << call;
  }
  // Hands over the calls and empties the list in one locked step, so a call arriving meanwhile is
  // neither lost nor reported twice.
  QStringList Take() {
    QMutexLocker hold(&lock);
    return std::exchange(calls, {});
  }
  // Leaves the list as it is, so it can be asked again and again while waiting for a call.
  QStringList Peek() {
    QMutexLocker hold(&lock);
    return calls;
  }
};

// Holds a fake's answer back until the test opens it.
class Gate {
 public:
  // The flag is set under the lock before the wake-up, so a waiter cannot check it and then miss
  // the signal. The gate stays open: a later Wait returns at once.
  void Open() {
    QMutexLocker hold(&lock_);
    open_ = true;
    opened_.wakeAll();
  }
  // The flag is tested again after each wake-up, since a condition variable may wake without a
  // signal. Waiting gives up the lock, so Open can get in.
  void Wait() {
    QMutexLocker hold(&lock_);
    while (!open_) opened_.wait(&lock_);
  }

 private:
  QMutex lock_;
  QWaitCondition opened_;
  bool open_ = false;
};

// The class info fixes the interface name under which the slots are exported. The slot's parameter
// types make up its D-Bus signature: this one takes two strings and a boolean.
class OldPreviewer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.NautilusPreviewer2")

 public:
  explicit OldPreviewer(Received* received) : received_(received) {}

 public slots:
  void ShowFile(const QString& uri, const QString& window, bool closeIfShown) {
    // The encoded URL may itself hold sequences like %20, which look like place markers. The last
    // arg replaces the lowest number present, which is %3 here, so with %20 and %23 in the URL
    // these stay untouched.
    received_->Add(QStringLiteral("ShowFile3 %1 [%2] %3").arg(uri, window).arg(closeIfShown));
  }

 private:
  Received* received_;
};

// Has the same interface and method name as the three-argument fake but one string more, so a call
// made for the other form does not fit its signature.
class NewPreviewer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.NautilusPreviewer2")

 public:
  explicit NewPreviewer(Received* received) : received_(received) {}

 public slots:
  void ShowFile(const QString& uri, const QString& window, bool closeIfShown, const QString& token) {
    received_->Add(QStringLiteral("ShowFile4 %1 [%2] %3 [%4]").arg(uri, window).arg(closeIfShown).arg(token));
  }

 private:
  Received* received_;
};

// Notes the call before it starts to wait, so the test can tell that the request has arrived
// although no answer has been sent. The wait blocks the service thread, not the test's.
class SlowPreviewer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.NautilusPreviewer2")

 public:
  SlowPreviewer(Received* received, Gate* gate) : received_(received), gate_(gate) {}

 public slots:
  void ShowFile(const QString& uri, const QString&, bool, const QString&) {
    received_->Add(uri);
    gate_->Wait();
  }

 private:
  Received* received_;
  // Not owned. The gate must live until the waiting slot has got through it.
  Gate* gate_;
};

class FileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  explicit FileManager(Received* received) : received_(received) {}

 public slots:
  // The folders are joined with a blank, so a single folder appears as its plain URL.
  void ShowFolders(const QStringList& uris, const QString& startup) {
    received_->Add(QStringLiteral("ShowFolders %1 [%2]").arg(uris.join(' '), startup));
  }

 private:
  Received* received_;
};

class PrivateBusTest : public ::testing::Test {
 protected:
  // Runs once for all tests of the fixture. Leaving early keeps address_ empty, which SetUp takes
  // as the sign to skip.
  static void SetUpTestSuite() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
    dir_ = new QTemporaryDir;
    // The folder must be there before the daemon starts, because the configuration names it as the
    // place for service files.
    QDir(dir_->path()).mkdir(QStringLiteral("services"));
    QFile config(dir_->filePath(QStringLiteral("bus.conf")));
    config.open(QIODevice::WriteOnly);
    // The temporary folder is filled in twice, for the socket and for the service files, so the
    // bus has nothing in common with the session bus.
    config.write(
        QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <servicedir>%1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(dir_->path())
            .toUtf8());
    config.close();
    daemon_ = new QProcess;
    // With --nofork the daemon remains the process held here and can be killed later.
    // --print-address=1 writes its address to standard output, which is read below.
    daemon_->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!daemon_->waitForStarted(5000)) return;
    // Waits until a whole line has come. It gives up when 5 seconds pass without output or the
    // daemon ends, and the address then stays empty.
    while (!daemon_->canReadLine() && daemon_->waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_->readLine()).trimmed();
    serviceThread_ = new QThread;
    serviceThread_->start();
  }

  // Takes things down in reverse: connections first, then the thread, which must have finished
  // before it is deleted, then the daemon, and last the folder its socket lies in. The null checks
  // cover a start that was broken off early.
  static void TearDownTestSuite() {
    QDBusConnection::disconnectFromBus(kClient);
    QDBusConnection::disconnectFromBus(QStringLiteral("fileops-service"));
    if (serviceThread_ != nullptr) {
      serviceThread_->quit();
      serviceThread_->wait();
      delete serviceThread_;
      serviceThread_ = nullptr;
    }
    if (daemon_ != nullptr) {
      daemon_->kill();
      daemon_->waitForFinished(5000);
      delete daemon_;
      daemon_ = nullptr;
    }
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    if (address_.isEmpty()) GTEST_SKIP() << "no dbus-daemon to run a private bus with";
    // Connecting again under a known name gives back the existing connection, so the tests share
    // both. Two separate ones make the calls travel over the bus as between two programs.
    client_ = QDBusConnection::connectToBus(address_, kClient);
    service_ = QDBusConnection::connectToBus(address_, QStringLiteral("fileops-service"));
    ASSERT_TRUE(client_.isConnected());
    ASSERT_TRUE(service_.isConnected());
  }

  // The objects are taken off the bus before they are deleted, so no call can reach a dying fake.
  // Clearing the lists makes a second run harmless, which matters because one test calls this
  // itself.
  void TearDown() override {
    for (const auto& [name, path] : registered_) {
      service_.unregisterObject(path);
      service_.unregisterService(name);
    }
    registered_.clear();
    // The fakes live on the service thread, so they are deleted there by an event and not directly
    // from here.
    for (QObject* fake : fakes_) fake->deleteLater();
    fakes_.clear();
    QFile::remove(dir_->filePath(QStringLiteral("services/previewer.service")));
  }

  // The fake lives on its own thread, so that it answers while this one
  // waits for the reply.
  void Serve(QObject* fake, const QString& name, const QString& path) {
    // Works only for an object without a parent, and only when called from the thread it lives on
    // at present. Its slots then run on the service thread.
    fake->moveToThread(serviceThread_);
    fakes_ << fake;
    // The object goes on the bus before the name does, so that anyone who sees the name finds the
    // object behind it.
    ASSERT_TRUE(service_.registerObject(path, fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service_.registerService(name));
    registered_.push_back({name, path});
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline QProcess* daemon_ = nullptr;
  static inline QThread* serviceThread_ = nullptr;
  static inline QString address_;

  // QDBusConnection has no default constructor, so some name must be given here. SetUp puts the
  // real connections in their place.
  QDBusConnection client_{QString()};
  QDBusConnection service_{QString()};
  Received received_;
  QList<QObject*> fakes_;
  std::vector<std::pair<QString, QString>> registered_;
};

TEST_F(PrivateBusTest, PreviewerFoundWhenRunningOrActivatable) {
  // The test goes through three states in turn: no previewer known, one that could be started, and
  // one that is running.
  EXPECT_FALSE(PreviewerAvailable(client_));

  QFile service(dir_->filePath(QStringLiteral("services/previewer.service")));
  ASSERT_TRUE(service.open(QIODevice::WriteOnly));
  // This only makes the name known as one the bus could start. The test asks whether it is
  // available and calls nothing on it, so the command need not be a real previewer.
  service.write("[D-BUS Service]\nName=org.gnome.NautilusPreviewer\nExec=/bin/false\n");
  service.close();
  // Makes the daemon read the service folder again. Waiting for the reply ensures that the new
  // list is in force before the next question.
  ASSERT_TRUE(client_.interface()->call(QStringLiteral("ReloadConfig")).type() == QDBusMessage::ReplyMessage);
  EXPECT_TRUE(PreviewerAvailable(client_));
  service.remove();
  // The reload is needed after the removal too, to make sure the daemon no longer lists the
  // deleted file.
  client_.interface()->call(QStringLiteral("ReloadConfig"));
  EXPECT_FALSE(PreviewerAvailable(client_));

  Serve(new OldPreviewer(&received_), kPreviewerService, kPreviewerPath);
  EXPECT_TRUE(PreviewerAvailable(client_));
}

TEST_F(PrivateBusTest, NoBusMeansNoPreviewer) {
  EXPECT_FALSE(PreviewerAvailable(QDBusConnection(QStringLiteral("never-connected"))));
}

// Either form of the previewer gets the file as one fully encoded URL.
TEST_F(PrivateBusTest, QuickViewSendsTheFileUrlToEitherPreviewer) {
  const std::string path = "/tmp/my files/caf\xc3\xa9 #1.txt";
  // The path byte by byte: a blank becomes %20, the two bytes of the accented letter %C3%A9, and
  // the number sign %23, while the slashes stay. Left bare, the number sign would begin a fragment
  // and cut the name short.
  const QString url = QStringLiteral("file:///tmp/my%20files/caf%C3%A9%20%231.txt");
  {
    SCOPED_TRACE("three arguments");
    Serve(new OldPreviewer(&received_), kPreviewerService, kPreviewerPath);
    DesktopLauncher launcher(kClient);
    EXPECT_EQ(ReplyOf(launcher, "open", kPreviewerService, path, "/tmp/my files"), true);
    EXPECT_EQ(received_.Take(), QStringList{QStringLiteral("ShowFile3 %1 [] 0").arg(url)});
    // Frees the service name and path in the middle of the test, so that the second fake can take
    // them.
    TearDown();
  }
  {
    SCOPED_TRACE("four arguments");
    Serve(new NewPreviewer(&received_), kPreviewerService, kPreviewerPath);
    DesktopLauncher launcher(kClient);
    EXPECT_EQ(ReplyOf(launcher, "open", kPreviewerService, path, "/tmp/my files"), true);
    EXPECT_EQ(received_.Take(), QStringList{QStringLiteral("ShowFile4 %1 [] 0 []").arg(url)});
  }
}

TEST_F(PrivateBusTest, QuickViewFailsWhenThePreviewerIsGone) {
  DesktopLauncher launcher(kClient);
  // No fake is served here, so nobody owns the name and the launcher must report failure.
  EXPECT_EQ(ReplyOf(launcher, "open", kPreviewerService, "/tmp/a.txt", "/tmp"), false);
}

TEST_F(PrivateBusTest, ExploreAsksTheFileManagerForTheFolder) {
  Serve(new FileManager(&received_), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"));
  DesktopLauncher launcher(kClient);
  EXPECT_EQ(ReplyOf(launcher, "explore", "/home/WORK", "", "/home"), true);
  EXPECT_EQ(received_.Take(), QStringList{QStringLiteral("ShowFolders file:///home/WORK []")});
}

// A folder never goes to xdg-open while a file manager answers, so that it
// cannot open in this program, which offers itself for folders.
TEST_F(PrivateBusTest, OpeningAFolderAsksTheFileManagerFirst) {
  Serve(new FileManager(&received_), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"));
  // A folder that really exists, so that the launcher can tell it from a file.
  QTemporaryDir folder;
  DesktopLauncher launcher(kClient);
  EXPECT_EQ(ReplyOf(launcher, "open", folder.path().toStdString(), "", "/"), true);
  // The URL is put together without encoding, which is right as long as the temporary path holds
  // no character that would need it.
  EXPECT_EQ(received_.Take(), QStringList{QStringLiteral("ShowFolders file://%1 []").arg(folder.path())});
}

// The previewer answers only once the test lets it: the launcher must
// return, and the window go on, before the answer comes.
TEST_F(PrivateBusTest, TheLauncherReturnsBeforeTheDesktopAnswers) {
  auto* gate = new Gate;
  Serve(new SlowPreviewer(&received_, gate), kPreviewerService, kPreviewerPath);
  DesktopLauncher launcher(kClient);
  // Shared with the callback, so the place for the answer still exists if the reply comes after
  // the test has ended early. It is empty until the callback has run, which tells "no answer yet"
  // from "failed".
  auto reply = std::make_shared<std::optional<bool>>();
  launcher.Execute("open", kPreviewerService, "/tmp/a.txt", "/tmp",
                   [reply](bool started) { *reply = started; });
  EXPECT_FALSE(reply->has_value());
  // Waits for the call to arrive at the fake, so the next check speaks of a request that is really
  // pending and not of one still on its way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !received_.Peek().isEmpty(); }, 30000));
  // Gives a reply sent too early the time to come in, since it would be delivered through the
  // event loop.
  QTest::qWait(50);
  EXPECT_FALSE(reply->has_value()) << "replied before the previewer answered";
  gate->Open();
  // The wait keeps the event loop turning, without which the reply could not reach the callback.
  EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->has_value(); }, 30000));
  EXPECT_EQ(*reply, true);
  // Deleted after the reply was awaited, when the slot has left Wait.
  delete gate;
}

TEST_F(PrivateBusTest, ExploreWithoutFileManagerOrXdgOpenFails) {
  if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
    GTEST_SKIP() << "xdg-open is installed here, so the fallback would start a real program";
  DesktopLauncher launcher(kClient);
  // With neither a file manager on the bus nor xdg-open installed there is no way left, so a
  // folder to explore, a file to open and a folder to open must each report failure.
  EXPECT_EQ(ReplyOf(launcher, "explore", "/home/WORK", "", "/home"), false);
  EXPECT_EQ(ReplyOf(launcher, "open", "/home/WORK/a.txt", "", "/home/WORK"), false);
  EXPECT_EQ(ReplyOf(launcher, "open", "/tmp", "", "/"), false);
}

// The encoding works on bytes, not characters: a character of three UTF-8 bytes gives three
// escapes, and the lone byte E9, which is no valid UTF-8, becomes %E9.
TEST(FileUrl, EveryByteOutsideTheUnreservedSetIsEncoded) {
  struct Case {
    std::string path;
    const char* url;
  };
  // The percent sign is itself encoded, as %25, so a name that already looks encoded is not taken
  // for another one. Slashes stay, since they separate the parts of the path.
  for (const Case& k : {Case{"/", "file:///"}, Case{"/home/WORK/a.txt", "file:///home/WORK/a.txt"},
                        Case{"/x y/%.txt", "file:///x%20y/%25.txt"}, Case{"/a?b#c", "file:///a%3Fb%23c"},
                        Case{"/caf\xe9", "file:///caf%E9"},  // not UTF-8: kept as its byte
                        Case{"/\xe6\x97\xa5", "file:///%E6%97%A5"}})
    EXPECT_EQ(FileUrl(k.path), QString::fromLatin1(k.url)) << k.path;
}

}  // namespace

#include "fileops_dbus_test.moc"
