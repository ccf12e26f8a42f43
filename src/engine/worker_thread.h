#pragma once

// A thread with a small stack, for workers that keep their data on the
// heap. std::thread takes the system's default stack (8 MiB on Linux), so
// a thousand of them reserve gigabytes of address space they never touch;
// this one asks for WorkerStackBytes. Where POSIX threads exist (Linux,
// and mingw-w64's winpthreads on Windows) it is one; elsewhere it falls
// back to std::thread.

#include <cstddef>
#include <functional>
#include <memory>

namespace tarvela {

inline constexpr std::size_t WorkerStackBytes = 256u << 10;

class TWorkerThread {
 public:
  TWorkerThread();
  // Joins the thread if it still runs.
  ~TWorkerThread();
  // A thread has one owner: moved, never copied.
  TWorkerThread(TWorkerThread&& other) noexcept;
  TWorkerThread& operator=(TWorkerThread&& other) noexcept;
  TWorkerThread(const TWorkerThread&) = delete;
  TWorkerThread& operator=(const TWorkerThread&) = delete;

  // Runs `work` on a new thread. Returns false, running nothing, when the
  // system cannot create one (no memory, a limit on threads); the object
  // then stays empty.
  bool Start(std::function<void()> work);

  bool Running() const { return handle_ != nullptr; }
  // Waits for the thread to end; nothing when there is none.
  void Join();
  // Lets the thread run on and end on its own; the object becomes empty.
  // Whatever the work uses must then outlive it.
  void Detach();

 private:
  struct THandle;
  std::unique_ptr<THandle> handle_;
};

// How a worker thread is started: Start by default. A caller may pass
// another (one that fails, to test how a run copes without threads).
using TThreadStarter = std::function<bool(TWorkerThread&, std::function<void()>)>;

}  // namespace tarvela
