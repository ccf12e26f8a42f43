/*
 * Runs a function on a thread of its own, through pthreads where the header is found and through
 * std::thread elsewhere. In both builds a non-null handle_ stands for a thread that has still to
 * be joined or detached, even if its work is over. Start joins any earlier thread first and sets
 * handle_ only once the new one exists; Join and Detach empty it, so calling either again does
 * nothing. The destructor and move assignment go through Join and may therefore wait.
 */
#include "worker_thread.h"

#include <exception>
#include <new>
#include <utility>

#if __has_include(<pthread.h>)
#include <pthread.h>

#include <climits>
#define TARVELA_POSIX_THREADS 1
#else
#include <system_error>
#include <thread>
#endif

namespace tarvela {

#if TARVELA_POSIX_THREADS

struct TWorkerThread::THandle {
  pthread_t Thread{};
};

namespace {

extern "C" void* RunWork(void* argument) {
  // Takes over the heap copy Start released, so the function and all it captured are destroyed on
  // this thread once the work returns.
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  // An exception may not leave a thread: the work catches its own, and
  // anything left ends the program as an uncaught exception would.
  try {
    (*work)();
  } catch (...) {
    std::terminate();
  }
  return nullptr;
}

}  // namespace

bool TWorkerThread::Start(std::function<void()> work) {
  Join();
  std::unique_ptr<std::function<void()>> argument;
  std::unique_ptr<THandle> handle;
  // Both allocations come before the thread is created: after that nothing here can throw and lose
  // a running thread.
  try {
    argument = std::make_unique<std::function<void()>>(std::move(work));
    handle = std::make_unique<THandle>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  std::size_t stack = WorkerStackBytes;
#ifdef PTHREAD_STACK_MIN
  if (stack < static_cast<std::size_t>(PTHREAD_STACK_MIN)) {
    stack = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  }
#endif
  // A size the system refuses leaves its default, which still works.
  pthread_attr_setstacksize(&attributes, stack);
  const int created = pthread_create(&handle->Thread, &attributes, RunWork, argument.get());
  pthread_attr_destroy(&attributes);
  if (created != 0) return false;
  // The new thread may already have freed the function by now; release() only forgets the pointer
  // and never reads through it. On the failed path above, the unique_ptr frees it instead.
  argument.release();  // the thread owns it now
  handle_ = std::move(handle);
  return true;
}

void TWorkerThread::Join() {
  if (!handle_) return;
  pthread_join(handle_->Thread, nullptr);
  handle_.reset();
}

void TWorkerThread::Detach() {
  if (!handle_) return;
  pthread_detach(handle_->Thread);
  handle_.reset();
}

#else

struct TWorkerThread::THandle {
  std::thread Thread;
};

bool TWorkerThread::Start(std::function<void()> work) {
  Join();
  try {
    auto handle = std::make_unique<THandle>();
    // If this throws, the handle is still local, so handle_ stays empty.
    handle->Thread = std::thread(std::move(work));
    handle_ = std::move(handle);
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void TWorkerThread::Join() {
  if (!handle_) return;
  handle_->Thread.join();
  handle_.reset();
}

void TWorkerThread::Detach() {
  if (!handle_) return;
  handle_->Thread.detach();
  handle_.reset();
}

#endif

TWorkerThread::TWorkerThread() = default;

TWorkerThread::~TWorkerThread() { Join(); }

TWorkerThread::TWorkerThread(TWorkerThread&& other) noexcept = default;

TWorkerThread& TWorkerThread::operator=(TWorkerThread&& other) noexcept {
  if (this != &other) {
    // Overwriting handle_ without this would lose a pthread unjoined, or end the program by
    // destroying a joinable std::thread.
    Join();
    handle_ = std::move(other.handle_);
  }
  return *this;
}

}  // namespace tarvela
