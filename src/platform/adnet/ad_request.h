// What an app sends with every banner or interstitial load: targeting hints and test devices.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class AdGender { Unknown, Male, Female };

struct AdDate {
    int year = 0, month = 0, day = 0;
    friend bool operator==(const AdDate&, const AdDate&) = default;
};

struct AdRequest {
    std::vector<std::string> test_devices;  // devices that always get test adverts, in the order added
    std::vector<std::string> keywords;
    AdGender gender = AdGender::Unknown;
    std::optional<AdDate> birthday;
    std::optional<bool> child_directed;  // unset: the app did not say
    std::vector<std::pair<std::string, std::string>> extras;

    class Builder;
};

// Builds a request step by step, as the network's client library does.
class AdRequest::Builder {
public:
    Builder& add_test_device(std::string device_id);
    Builder& add_keyword(std::string keyword);
    Builder& set_gender(AdGender gender);
    Builder& set_birthday(AdDate date);
    Builder& tag_for_child_directed_treatment(bool child_directed);
    Builder& add_extra(std::string key, std::string value);
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace engine
