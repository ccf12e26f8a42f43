/*
 * Drives a headless Chrome for the tests by speaking the WebDriver protocol, JSON over HTTP, to a
 * local chromedriver. The constructor starts the site's server, then the driver, and then opens
 * one browser session. Its path prefixes the page commands, so none can go out before it is set.
 * Those commands build a JSON body and go through Session to Call, which makes the HTTP request on
 * one shared curl handle and returns the answer's "value" or throws. The destructor ends the
 * session while the driver still runs, then stops both processes.
 */
#include "webdriver.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/base64.h"

using nlohmann::json;

namespace {

// The key under which the protocol hands an element's reference.
constexpr const char* ElementKey = "element-6066-11e4-a52e-4f735466cecf";

// A port of 127.0.0.1 that nothing listens on now.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port in `address` is still 0, which makes bind pick a free one; getsockname then reads
  // back which it was.
  if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free port on 127.0.0.1 for the browser's driver");
  }
  // Closed so that the driver can bind the same port itself.
  close(probe);
  return ntohs(address.sin_port);
}

// A helper process in a process group of its own, which ends with the
// tests even when they are killed; its output goes to `outTo` or nowhere,
// so that no pipe of whoever runs the tests stays open behind them.
pid_t Spawn(const std::vector<std::string>& words, int outTo) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + words[0]);
  if (pid == 0) {
    // The death signal is kept across execvp. A parent that died before this call would never
    // trigger it, so the child then compares its parent's pid with the one taken before the fork
    // and leaves if they differ.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    // The group's id becomes the child's pid, which is what lets Stop reach its descendants
    // through -pid.
    setpgid(0, 0);
    const int nowhere = open("/dev/null", O_RDWR);
    dup2(outTo >= 0 ? outTo : nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    dup2(nowhere, STDIN_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// The process and whatever it started in its group (the browser).
void Stop(pid_t pid) {
  // A pid of 0 would make kill signal the tests' own process group.
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  // The child makes its group itself after the fork, so a very early Stop may find no such group
  // yet; the pid alone is signalled too. waitpid then reaps it, leaving no zombie.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// curl may hand over one answer in several pieces, hence the append. Returning any count but the
// full one would make curl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

}  // namespace

TWebDriver::TWebDriver(const std::string& site, const std::string& downloads) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  curl_ = curl_easy_init();

  // The site's server says its address on its first line.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe for the site's server");
  server_ = Spawn({"python3", TARVELA_SOURCE_DIR "/scripts/serve-site", site, "0"}, pipeEnds[1]);
  // With the parent's write end closed, a server that exits without a word gives fgets an end of
  // file instead of an endless wait.
  close(pipeEnds[1]);
  FILE* said = fdopen(pipeEnds[0], "r");
  char line[256] = {};
  if (said == nullptr || std::fgets(line, sizeof line, said) == nullptr) {
    throw std::runtime_error("the site's server said nothing: is " + site + " built?");
  }
  std::fclose(said);
  site_ = line;
  while (!site_.empty() && (site_.back() == '\n' || site_.back() == '\r')) site_.pop_back();

  const int port = FreePort();
  driver_ = Spawn({"chromedriver", "--port=" + std::to_string(port), "--silent"}, -1);
  base_ = "http://127.0.0.1:" + std::to_string(port);
  // Until the driver listens, Call throws. Rounds 0 to 200 pass over that with a 50 ms pause each,
  // about ten seconds in all; a failure in round 201 goes to the caller.
  for (int tries = 0;; ++tries) {
    try {
      if (Call("GET", "/status", nullptr)["ready"] == true) break;
    } catch (const std::runtime_error&) {
      if (tries > 200) throw;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  json arguments = {"--headless=new", "--disable-gpu", "--window-size=1280,900",
                    "--force-device-scale-factor=1", "--lang=ru"};
  // The browser's sandbox refuses to start as root; anyone else keeps it.
  if (geteuid() == 0) arguments.push_back("--no-sandbox");
  // "ignore" leaves a browser prompt open when a command runs into it, rather than having the
  // driver close it.
  const json capabilities = {{"capabilities",
                              {{"alwaysMatch",
                                {{"browserName", "chrome"},
                                 {"unhandledPromptBehavior", "ignore"},
                                 {"goog:chromeOptions", {{"args", arguments}}}}}}}};
  const json session = Call("POST", "/session", &capabilities);
  session_ = "/session/" + session.at("sessionId").get<std::string>();
  DevTools("Page.setDownloadBehavior", {{"behavior", "allow"}, {"downloadPath", downloads}});
  // The page's clipboard as a user who allowed it has it.
  for (const char* permission : {"clipboard-read", "clipboard-write"}) {
    // An origin has no path, so the last character is cut off; this relies on the server's address
    // ending in a single "/".
    DevTools("Browser.setPermission", {{"permission", {{"name", permission}}},
                                       {"setting", "granted"},
                                       {"origin", site_.substr(0, site_.size() - 1)}});
  }
}

TWebDriver::~TWebDriver() {
  try {
    if (!session_.empty()) Call("DELETE", session_, nullptr);
  } catch (const std::exception&) {
    // The browser is stopped with its driver all the same.
  }
  Stop(driver_);
  Stop(server_);
  curl_easy_cleanup(static_cast<CURL*>(curl_));
}

json TWebDriver::Call(const char* method, const std::string& path, const json* body) {
  CURL* curl = static_cast<CURL*>(curl_);
  const std::string address = base_ + path;
  // Text that is not valid UTF-8 gets replacement characters; dump would otherwise throw on it.
  std::string sent =
      body != nullptr ? body->dump(-1, ' ', false, json::error_handler_t::replace) : "";
  std::string answer;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // curl keeps only the pointer, so `sent` must live until the transfer is done. The handle also
  // remembers options between calls: setting POSTFIELDS turns it to POST, so for a GET the HTTPGET
  // option has to come afterwards, and the custom method is cleared.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body != nullptr ? sent.c_str() : nullptr);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(sent.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPGET, body == nullptr && std::string_view(method) == "GET");
  if (std::string_view(method) == "GET") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  // Seconds for the whole request, so a page script that runs longer ends as an error here.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
  const CURLcode done = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  if (done != CURLE_OK) {
    throw std::runtime_error(std::string("the browser's driver did not answer ") + method + " " +
                             path + ": " + curl_easy_strerror(done));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  json read = json::parse(answer, nullptr, false);
  // The protocol wraps errors in "value" as well, so this check comes before the status, whose
  // message reads from it.
  if (read.is_discarded() || !read.contains("value")) {
    throw std::runtime_error("the browser's driver answered " + path +
                             " with no value: " + answer.substr(0, 300));
  }
  if (status != 200) {
    throw std::runtime_error("the browser refused " + path + ": " +
                             read["value"].value("error", "") + ": " +
                             read["value"].value("message", "").substr(0, 600));
  }
  return read["value"];
}

json TWebDriver::Session(const char* method, std::string_view path, const json* body) {
  return Call(method, session_ + std::string(path), body);
}

void TWebDriver::Open(const std::string& address) {
  const json body = {{"url", address}};
  Session("POST", "/url", &body);
}

// The script is a function's body: it reads `arguments`, a JSON array here, and what it returns is
// the result.
json TWebDriver::Run(std::string_view script, const json& arguments) {
  const json body = {{"script", script}, {"args", arguments}};
  return Session("POST", "/execute/sync", &body);
}

// The result is what the script passes to the callback that the driver adds as its last argument.
json TWebDriver::RunAsync(std::string_view script, const json& arguments) {
  const json body = {{"script", script}, {"args", arguments}};
  return Session("POST", "/execute/async", &body);
}

std::string TWebDriver::ComputedLabel(const json& element) {
  return Session("GET", "/element/" + ElementId(element) + "/computedlabel", nullptr)
      .get<std::string>();
}

// Keys and buttons left down by one call stay down for the next, so the actions must release them.
void TWebDriver::Act(const json& actions) {
  const json body = {{"actions", actions}};
  Session("POST", "/actions", &body);
}

// A null element means the visible page; the result is the PNG's bytes, decoded from base64.
std::string TWebDriver::Screenshot(const json& element) {
  const std::string path =
      element.is_null() ? "/screenshot" : "/element/" + ElementId(element) + "/screenshot";
  return tarvela::FromBase64(Session("GET", path, nullptr).get<std::string>());
}

// Typing a path into a file input selects that file, without a dialog.
void TWebDriver::PickFile(const json& element, const std::string& path) {
  const json body = {{"text", path}};
  Session("POST", "/element/" + ElementId(element) + "/value", &body);
}

// The size is the window's outer one, so the page's own area can be smaller.
void TWebDriver::SetWindowSize(int width, int height) {
  const json body = {{"width", width}, {"height", height}};
  Session("POST", "/window/rect", &body);
}

// Chromedriver's own extension to the protocol, for browser commands that WebDriver lacks.
json TWebDriver::DevTools(std::string_view command, const json& parameters) {
  const json body = {{"cmd", command}, {"params", parameters}};
  return Session("POST", "/goog/cdp/execute", &body);
}

std::string TWebDriver::ElementId(const json& element) {
  if (!element.is_object() || !element.contains(ElementKey)) {
    throw std::invalid_argument("not an element of the page: " + element.dump());
  }
  return element[ElementKey].get<std::string>();
}

// The inverse of ElementId: makes an id into the object that scripts and actions take as an
// element.
json TWebDriver::Reference(const std::string& id) { return {{ElementKey, id}}; }
