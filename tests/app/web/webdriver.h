#pragma once

// A client of the W3C WebDriver protocol, just what the window's tests ask
// of a browser: it starts Debian's chromedriver on a free port of
// 127.0.0.1, opens one session of headless Chromium and speaks HTTP and
// JSON to it (libcurl, nlohmann-json). A static server of the built site
// runs beside it (scripts/serve-site). Both end with the client.

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class TWebDriver {
 public:
  // Starts the driver, the browser and the site's server; the browser's
  // downloads go to `downloads`.
  TWebDriver(const std::string& site, const std::string& downloads);
  ~TWebDriver();
  TWebDriver(const TWebDriver&) = delete;  // one browser, one owner
  TWebDriver& operator=(const TWebDriver&) = delete;

  // The site's page, with the fragment after '#' when given.
  std::string PageAddress() const { return site_ + "index.html"; }
  void Open(const std::string& address);

  // A script run in the page as a function body with `arguments`; its
  // value. An element the script returns comes back as its reference.
  nlohmann::json Run(std::string_view script,
                     const nlohmann::json& arguments = nlohmann::json::array());
  // A script that ends by calling its last argument with its value.
  nlohmann::json RunAsync(std::string_view script, const nlohmann::json& arguments);
  // The name the browser gives the element for a screen reader.
  std::string ComputedLabel(const nlohmann::json& element);
  // One sequence of input actions (keys and a pointer), as a user's.
  void Act(const nlohmann::json& actions);
  // A picture of an element, or of the whole view with an empty reference, as PNG bytes.
  std::string Screenshot(const nlohmann::json& element);
  // Sets an <input type=file> to the file, as picking it does.
  void PickFile(const nlohmann::json& element, const std::string& path);
  void SetWindowSize(int width, int height);
  // A command of the browser's own protocol (Chrome DevTools).
  nlohmann::json DevTools(std::string_view command, const nlohmann::json& parameters);

  // The reference of the element a script returned.
  static std::string ElementId(const nlohmann::json& element);
  static nlohmann::json Reference(const std::string& id);

 private:
  nlohmann::json Call(const char* method, const std::string& path, const nlohmann::json* body);
  nlohmann::json Session(const char* method, std::string_view path, const nlohmann::json* body);

  pid_t driver_ = -1;
  pid_t server_ = -1;
  std::string base_;     // the driver's address
  std::string session_;  // its session's path
  std::string site_;     // the served site's address, ending in '/'
  void* curl_ = nullptr;
};
