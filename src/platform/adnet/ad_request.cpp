/*
 * Fills in an AdRequest one field at a time. Each step returns the same builder so calls chain,
 * and build() hands out a copy, so the builder can go on to make further requests.
 */
#include "adnet/ad_request.h"

namespace engine {

AdRequest::Builder& AdRequest::Builder::add_test_device(std::string device_id) {
    request_.test_devices.push_back(std::move(device_id));
    return *this;
}

AdRequest::Builder& AdRequest::Builder::add_keyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}

AdRequest::Builder& AdRequest::Builder::set_gender(AdGender gender) {
    request_.gender = gender;
    return *this;
}

AdRequest::Builder& AdRequest::Builder::set_birthday(AdDate date) {
    request_.birthday = date;
    return *this;
}

AdRequest::Builder& AdRequest::Builder::tag_for_child_directed_treatment(bool child_directed) {
    // Passing false still sets the optional, which keeps "not child directed" apart from "not
    // said".
    request_.child_directed = child_directed;
    return *this;
}

AdRequest::Builder& AdRequest::Builder::add_extra(std::string key, std::string value) {
    // A key added twice is kept twice, in order.
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

}  // namespace engine
