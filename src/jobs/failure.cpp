/*
 * Chooses the message by the exception's dynamic type, so a caller can catch plain std::exception;
 * only the fallback line carries what().
 */
#include <exception>
#include <new>
#include <string>

#include "engine/odds.h"
#include "jobs/jobs.h"

namespace tarvela {

std::string FailureText(const std::exception& error) {
  if (dynamic_cast<const TNoWorkerThreads*>(&error) != nullptr) {
    return "не удалось запустить ни одного потока для расчёта: система не даёт создать поток";
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return "недостаточно памяти для расчёта";
  }
  return std::string("расчёт прерван ошибкой: ") + error.what();
}

}  // namespace tarvela
