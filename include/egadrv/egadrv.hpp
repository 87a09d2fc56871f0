// egadrv.hpp: a thin C++ face over egadrv.h. An Instance owns its handle, a
// failed status is thrown as egadrv::Error, screens come back as vectors. The
// typed operations are the C functions, called with instance.get(), their
// status checked by Check().
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "egadrv/egadrv.h"

namespace egadrv {

struct Error : std::runtime_error {
    Error(egadrv_status status, const std::string& detail)
        : std::runtime_error(detail.empty() ? egadrv_strerror(status) : std::string(egadrv_strerror(status)) + ": " + detail),
          status(status) {}
    egadrv_status status;
};

class Instance {
  public:
    Instance() { Check(egadrv_open(&handle_)); }
    // On the embedder's machine (egadrv_open_callbacks).
    explicit Instance(const egadrv_machine_callbacks& machine) { Check(egadrv_open_callbacks(&machine, &handle_)); }
    Instance(Instance&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Instance& operator=(Instance&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance() { egadrv_close(handle_); }

    egadrv_instance* get() const { return handle_; }

    // Throws Error for any status but EGADRV_OK, with the instance's detail.
    void Check(egadrv_status status) const {
        if (status != EGADRV_OK) throw Error(status, handle_ ? egadrv_error_detail(handle_) : "");
    }

    egadrv_load_result Load(uint16_t magic = EGADRV_MAGIC_SILENT) {
        egadrv_load_result result{};
        Check(egadrv_load(handle_, magic, &result));
        return result;
    }

    egadrv_result Call(std::string_view name, const std::vector<uint16_t>& words) {
        egadrv_result result{};
        Check(egadrv_call(handle_, static_cast<unsigned>(egadrv_slot_by_name(std::string(name).c_str())),
                          words.data(), words.size(), &result));
        return result;
    }

    std::vector<uint8_t> Planes() const { return Screen(EGADRV_PLANES_BYTES, egadrv_screen_planes); }
    std::vector<uint8_t> Indexes() const { return Screen(EGADRV_INDEXES_BYTES, egadrv_screen_indexes); }
    std::vector<uint8_t> Rgba(bool aspect = false) const {
        std::vector<uint8_t> rgba(EGADRV_RGBA_BYTES(aspect));
        Check(egadrv_screen_rgba(handle_, aspect, rgba.data(), rgba.size()));
        return rgba;
    }

    // Parses and runs a call script; its call lines returned. A script that
    // does not parse throws Error with its place.
    std::string RunScript(std::string_view text, const char* name = "script") {
        egadrv_script* script = nullptr;
        egadrv_script_error error{};
        egadrv_status status = egadrv_script_parse(text.data(), text.size(), name, &script, &error);
        if (status != EGADRV_OK)
            throw Error(status, std::string(name) + ":" + std::to_string(error.line) + ":" +
                                    std::to_string(error.column) + ": " + error.message);
        std::string lines;
        status = egadrv_script_run(handle_, script, Append, nullptr, &lines);
        egadrv_script_free(script);
        Check(status);
        return lines;
    }

  private:
    std::vector<uint8_t> Screen(size_t size, egadrv_status (*form)(const egadrv_instance*, uint8_t*, size_t)) const {
        std::vector<uint8_t> bytes(size);
        Check(form(handle_, bytes.data(), bytes.size()));
        return bytes;
    }
    static void Append(void* user, const char* text, size_t length) {
        static_cast<std::string*>(user)->append(text, length);
    }

    egadrv_instance* handle_ = nullptr;
};

}  // namespace egadrv
