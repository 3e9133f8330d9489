/*
 * Turns a call such as move_to with its named arguments into a Tween record and hands it to the
 * Tweens service. Each public operation passes start() a constant Operation, which says which
 * arguments it accepts and which one is its vector. A Parser made for that single call reads the
 * arguments, then settles what depends on several of them, such as the space of a target object.
 * The remaining functions look the object up in the service and treat an absent service as having
 * no tweens.
 */
#include "tween/tween.h"

#include <cctype>
#include <cmath>

#include "core/engine.h"
#include "tween/tweens.h"

namespace engine::tween {

// --- Arguments -----------------------------------------------------------------------------------

bool same_key(std::string_view a, std::string_view b) {
    // Equal lengths are required first, so the loop can index both texts.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Searches from the back, so among entries with the same key the latest counts.
const Value* TweenArgs::find(std::string_view key) const {
    for (auto it = args_.rbegin(); it != args_.rend(); ++it)
        if (same_key(it->key, key)) return &it->value;
    return nullptr;
}

TweenArgs& TweenArgs::put(TweenArg arg) {
    for (auto& existing : args_)
        if (same_key(existing.key, arg.key)) {
            // Replaces the whole entry, spelling of the key included, but keeps its place in the
            // order.
            existing = std::move(arg);
            return *this;
        }
    args_.push_back(std::move(arg));
    return *this;
}

namespace {

// One bit per argument, so an Operation can state its accepted set as a single mask and parse()
// can test membership with one AND. A new key needs a free bit, a row in kKeys, a case in
// Parser::read and a place in the masks of the operations that take it.
enum Key : uint32_t {
    kX = 1u << 0,
    kY = 1u << 1,
    kZ = 1u << 2,
    kPosition = 1u << 3,
    kScale = 1u << 4,
    kRotation = 1u << 5,
    kAmount = 1u << 6,
    kTime = 1u << 7,
    kSpeed = 1u << 8,
    kDelay = 1u << 9,
    kEase = 1u << 10,
    kLoop = 1u << 11,
    kOnComplete = 1u << 12,
    kOnCompleteTarget = 1u << 13,
    kOnCompleteParams = 1u << 14,
    kIsLocal = 1u << 15,
};

struct KeyName {
    const char* name;
    uint32_t key;
};
constexpr KeyName kKeys[] = {
    {"x", kX},
    {"y", kY},
    {"z", kZ},
    {"position", kPosition},
    {"scale", kScale},
    {"rotation", kRotation},
    {"amount", kAmount},
    {"time", kTime},
    {"speed", kSpeed},
    {"delay", kDelay},
    {"easeType", kEase},
    {"loopType", kLoop},
    {"onComplete", kOnComplete},
    {"onCompleteTarget", kOnCompleteTarget},
    {"onCompleteParams", kOnCompleteParams},
    {"isLocal", kIsLocal},
};

constexpr uint32_t kAxes = kX | kY | kZ;
constexpr uint32_t kCompletion = kOnComplete | kOnCompleteTarget | kOnCompleteParams;
// Speed and ease are left out because not every operation takes them: shake_position has neither,
// punch_scale has no speed.
constexpr uint32_t kTimed = kTime | kDelay | kLoop | kCompletion;

struct Operation {
    const char* name;
    TweenKind kind;
    uint32_t keys;    // the arguments it takes
    // Also decides how an object given as the vector is read: its scale, its rotation or its
    // position. Operations with kAmount accept no object, since an amount is relative.
    uint32_t vector;  // the one vector argument that names several axes
};

constexpr Operation kMoveTo{"move_to", TweenKind::MoveTo,
                            kAxes | kPosition | kTimed | kSpeed | kEase | kIsLocal, kPosition};
constexpr Operation kMoveBy{"move_by", TweenKind::MoveBy,
                            kAxes | kAmount | kTimed | kSpeed | kEase | kIsLocal, kAmount};
constexpr Operation kScaleTo{"scale_to", TweenKind::ScaleTo, kAxes | kScale | kTimed | kSpeed | kEase,
                             kScale};
constexpr Operation kRotateTo{"rotate_to", TweenKind::RotateTo,
                              kAxes | kRotation | kTimed | kSpeed | kEase | kIsLocal, kRotation};
constexpr Operation kRotateBy{"rotate_by", TweenKind::RotateBy,
                              kAxes | kAmount | kTimed | kSpeed | kEase | kIsLocal, kAmount};
constexpr Operation kShake{"shake_position", TweenKind::ShakePosition, kAxes | kAmount | kTimed | kIsLocal,
                           kAmount};
constexpr Operation kPunch{"punch_scale", TweenKind::PunchScale, kAxes | kAmount | kTimed | kEase, kAmount};

const char* key_name(uint32_t key) {
    for (const KeyName& k : kKeys)
        if (k.key == key) return k.name;
    return "?";
}

uint32_t lookup(std::string_view key) {
    for (const KeyName& k : kKeys)
        if (same_key(k.name, key)) return k.key;
    // 0 is no key's bit, so it can stand for "unknown".
    return 0;
}

// Brings an angle into (-180, 180]: 270 becomes -90, -180 becomes 180, and 540 is first reduced to
// 180 by fmod.
float wrap_degrees(float a) {
    a = std::fmod(a, 360.0f);
    return a > 180 ? a - 360 : (a <= -180 ? a + 360 : a);
}

// Reads one call's arguments into a Tween. Every problem is one warning naming the key; the rest of
// the arguments still count.
class Parser {
public:
    // Keeps references only, so the object and the operation must outlive the parser; start() uses
    // it as a temporary within one expression.
    Parser(GameObject& object, const Operation& op) : object_(object), op_(op) {}

    bool parse(const TweenArgs& args, Tween& t);

private:
    void read(std::string_view key, uint32_t which, const Value& v, Tween& t);
    void warn(std::string_view text) {
        object_.engine().log().warning(std::string("tween ") + op_.name + " on \"" + object_.name() +
                                       "\": " + std::string(text));
    }
    void wrong_type(std::string_view key, const char* expected, const Value& v) {
        warn("argument \"" + std::string(key) + "\" expects " + expected + ", not " + v.describe());
    }
    bool number(std::string_view key, const Value& v, float& out);
    bool vector_target(std::string_view key, const Value& v);
    GameObject* live_object(std::string_view key, const Value& v);
    template <class E>
    bool member(std::string_view key, const Value& v, E& out, const char* what);
    Vec3 object_target(const GameObject& source, bool local) const;

    GameObject& object_;
    const Operation& op_;
    // Vector and single axes are collected apart, so that parse() can let an axis override the
    // vector in whichever order they were given.
    Vec3 vector_;  // from the vector argument
    uint8_t vector_axes_ = 0;
    const GameObject* vector_object_ = nullptr;  // the vector argument named an object
    Vec3 axis_;                                  // from "x", "y", "z"
    uint8_t axis_mask_ = 0;
    std::string on_complete_;
    Ref<GameObject> on_complete_target_;
    Value on_complete_params_;
    bool local_ = false;
};

bool Parser::number(std::string_view key, const Value& v, float& out) {
    // On failure `out` is left as it was, which is how a rejected argument keeps its default.
    if (!v.is_number() || !std::isfinite(v.number())) {
        wrong_type(key, "a number", v);
        return false;
    }
    out = static_cast<float>(v.number());
    return true;
}

GameObject* Parser::live_object(std::string_view key, const Value& v) {
    // The reference may be null or lead to an object already destroyed; both count as missing.
    GameObject* o = v.ref ? engine::detail::object_of(v.ref) : nullptr;
    if (!o || o->is_destroyed()) {
        warn("argument \"" + std::string(key) + "\" names a missing object");
        return nullptr;
    }
    return o;
}

bool Parser::vector_target(std::string_view key, const Value& v) {
    if (v.kind == Value::Kind::Ref && op_.vector != kAmount) {
        // Only the object is noted here. Its values are read at the end of parse(), because
        // "isLocal" may still follow and decides the space they are needed in.
        vector_object_ = live_object(key, v);
        // An object supplies all three axes; a missing one supplies none.
        vector_axes_ = vector_object_ ? 0b111 : 0;
        return vector_object_ != nullptr;
    }
    if (v.kind != Value::Kind::Vec2 && v.kind != Value::Kind::Vec3) {
        wrong_type(key, op_.vector == kAmount ? "a vector" : "a vector or an object", v);
        return false;
    }
    const int n = v.kind == Value::Kind::Vec2 ? 2 : 3;
    for (int a = 0; a < n; ++a)
        if (!std::isfinite(v.v[a])) return wrong_type(key, "finite numbers", v), false;
    vector_ = Vec3(v.v[0], v.v[1], n == 3 ? v.v[2] : 0.0f);
    // A Vec2 leaves z out of the mask, so (3, 4) animates x and y only; the 0 stored for z is not
    // a target.
    vector_axes_ = n == 3 ? 0b111 : 0b011;
    // Forgets an object named by an earlier vector argument, or parse() would overwrite this
    // vector with that object's values.
    vector_object_ = nullptr;
    return true;
}

template <class E>
bool Parser::member(std::string_view key, const Value& v, E& out, const char* what) {
    if (v.kind == Value::Kind::String) {
        std::optional<E> parsed;
        // Chosen at compile time, because the two parsers return different optional types and only
        // one fits `out`.
        if constexpr (std::is_same_v<E, EaseType>)
            parsed = parse_ease_type(v.s);
        else
            parsed = parse_loop_type(v.s);
        if (!parsed)
            return warn("argument \"" + std::string(key) + "\": unknown " + what + " " + v.describe()), false;
        out = *parsed;
        return true;
    }
    // A number is accepted only if the enum has a member with that value, so the cast can't
    // produce an unnamed easing or loop type.
    if (v.kind == Value::Kind::Int && FieldTraits<E>::type().enum_name(static_cast<int>(v.i))) {
        out = static_cast<E>(v.i);
        return true;
    }
    wrong_type(key, "a name", v);
    return false;
}

void Parser::read(std::string_view key, uint32_t which, const Value& v, Tween& t) {
    float f = 0;
    switch (which) {
        case kX:
        case kY:
        case kZ: {
            const int a = which == kX ? 0 : which == kY ? 1 : 2;
            // The mask records that the axis was given, since 0 is a valid value: x = 0 on its own
            // sets axis_mask_ to 0b001.
            if (number(key, v, f)) axis_[a] = f, axis_mask_ |= 1u << a;
            return;
        }
        case kPosition:
        case kScale:
        case kRotation:
        case kAmount:
            vector_target(key, v);
            return;
        case kTime:
            if (!number(key, v, f)) return;
            if (f < 0)
                return warn("argument \"" + std::string(key) +
                            "\" must not be negative; the default is kept");
            t.duration = f;
            return;
        case kSpeed:
            if (!number(key, v, f)) return;
            if (f < 0)
                return warn("argument \"" + std::string(key) + "\" must not be negative; \"time\" is used");
            t.speed = f;  // 0: not given, "time" holds
            return;
        case kDelay:
            if (!number(key, v, f)) return;
            if (f < 0) return warn("argument \"" + std::string(key) + "\" must not be negative; no delay");
            t.delay = f;
            return;
        case kEase:
            member(key, v, t.ease, "ease type");
            return;
        case kLoop:
            member(key, v, t.loop, "loop type");
            return;
        case kOnComplete:
            if (v.kind != Value::Kind::String) return wrong_type(key, "an operation name", v);
            on_complete_ = v.s;
            return;
        case kOnCompleteTarget:
            // An empty value counts as not given, so the tweened object itself will receive the
            // message.
            if (v.kind == Value::Kind::None) return;
            if (v.kind != Value::Kind::Ref) return wrong_type(key, "an object", v);
            on_complete_target_ = live_object(key, v);
            return;
        case kOnCompleteParams:
            on_complete_params_ = v;
            return;
        case kIsLocal:
            if (v.kind == Value::Kind::Bool)
                local_ = v.b;
            else if (v.kind == Value::Kind::Int && (v.i == 0 || v.i == 1))
                local_ = v.i == 1;
            else
                wrong_type(key, "true or false", v);
            return;
    }
}

Vec3 Parser::object_target(const GameObject& source, bool local) const {
    switch (op_.vector) {
        case kScale:
            // Scale is taken from the object's local scale whatever `local` says; scale_to doesn't
            // accept "isLocal".
            return source.local_scale();
        case kRotation: {
            Vec3 e = source.euler_angles();
            // Undoing the parent's rotation leaves the turn the object needs below its parent to
            // face as the source does. Without a parent, world and local angles are the same.
            if (local && object_.parent())
                e = (object_.parent()->rotation().inverse() * source.rotation()).euler_angles();
            return {wrap_degrees(e.x), wrap_degrees(e.y), wrap_degrees(e.z)};
        }
        default: {
            Vec3 p = source.position();
            // With an unrotated, unscaled parent at x = 10, a source at x = 12 gives the local
            // target x = 2.
            return local && object_.parent() ? object_.parent()->inverse_transform_point(p) : p;
        }
    }
}

bool Parser::parse(const TweenArgs& args, Tween& t) {
    for (const TweenArg& arg : args.entries()) {
        const uint32_t which = lookup(arg.key);
        if (!which)
            warn("unknown argument \"" + arg.key + "\"");
        else if (!(op_.keys & which))
            warn("does not take the argument \"" + arg.key + "\"");
        else
            read(arg.key, which, arg.value, t);
    }
    if (vector_object_) vector_ = object_target(*vector_object_, local_);
    // The vector goes in first and single axes replace its parts: position (1, 2, 3) with y = 5
    // gives (1, 5, 3).
    t.given = vector_;
    for (int a = 0; a < 3; ++a)
        if (axis_mask_ & (1u << a)) t.given[a] = axis_[a];
    // Only axes with a bit here were asked for; a zero in an axis without one means nothing.
    t.axes = vector_axes_ | axis_mask_;
    t.local = local_;
    // Rejected arguments leave no axis behind, so a call whose only target was of the wrong type
    // ends here as well, after its own warning.
    if (t.axes == 0) {
        warn(std::string("nothing to animate: give \"x\", \"y\", \"z\" or \"") + key_name(op_.vector) + "\"");
        return false;
    }
    // Without a length a loop would have no end to repeat from. A positive speed passes, as it can
    // stand in for the time.
    if (t.loop != LoopType::none && t.speed <= 0 && t.duration <= 0) {
        warn("a looping tween needs a positive \"time\"; it runs once");
        t.loop = LoopType::none;
    }
    // A target or parameters without an operation name have no effect. The target falls back to
    // the tweened object.
    if (!on_complete_.empty()) {
        Ref<GameObject> target = on_complete_target_ ? on_complete_target_ : Ref<GameObject>(object_);
        t.completion = std::make_unique<Completion>(Completion{on_complete_, target, on_complete_params_});
    }
    return true;
}

// Returns true once the tween is with the service. A destroyed object gives false without a
// warning; arguments that name no axis give false after one.
bool start(GameObject& object, const Operation& op, const TweenArgs& args) {
    if (object.is_destroyed()) return false;
    Tween t;
    t.object = object;
    t.kind = op.kind;
    if (!Parser(object, op).parse(args, t)) return false;
    // Moved because the record owns its Completion through a unique_ptr and can't be copied.
    object.engine().service<Tweens>().add(std::move(t));
    return true;
}

// Uses find_service, whose result may be null, so each caller checks it before use.
Tweens* service_of(const GameObject& object) {
    return object.engine().find_service<Tweens>();
}

}  // namespace

bool move_to(GameObject& object, const TweenArgs& args) {
    return start(object, kMoveTo, args);
}
bool move_by(GameObject& object, const TweenArgs& args) {
    return start(object, kMoveBy, args);
}
bool scale_to(GameObject& object, const TweenArgs& args) {
    return start(object, kScaleTo, args);
}
bool rotate_to(GameObject& object, const TweenArgs& args) {
    return start(object, kRotateTo, args);
}
bool rotate_by(GameObject& object, const TweenArgs& args) {
    return start(object, kRotateBy, args);
}
bool shake_position(GameObject& object, const TweenArgs& args) {
    return start(object, kShake, args);
}
bool punch_scale(GameObject& object, const TweenArgs& args) {
    return start(object, kPunch, args);
}

void stop(GameObject& object) {
    if (Tweens* s = service_of(object)) s->stop(object);
}

bool has_tween(const GameObject& object) {
    const Tweens* s = service_of(object);
    // Counts the object's tweens, whereas is_running() asks the service whether one of them is
    // running.
    return s && s->count(object) > 0;
}

bool is_running(const GameObject& object) {
    const Tweens* s = service_of(object);
    return s && s->any_running(object);
}

void pause(GameObject& object) {
    if (Tweens* s = service_of(object)) s->set_paused(object, true);
}

void resume(GameObject& object) {
    if (Tweens* s = service_of(object)) s->set_paused(object, false);
}

// For callers that can't go on without a tween: throws MissingReference naming the object instead
// of returning false.
void require_tween(const GameObject& object) {
    if (!has_tween(object)) throw MissingReference(nullptr, "tween record on \"" + object.name() + "\"");
}

}  // namespace engine::tween
