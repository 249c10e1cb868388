#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qm {

// An ordered collection whose items may carry a text key. Positions count from 1; items keep
// the order in which they were added, and references to them stay valid while items are added.
template <typename T>
class KeyedCollection {
  public:
    using iterator = typename std::deque<T>::iterator;
    using const_iterator = typename std::deque<T>::const_iterator;

    KeyedCollection() = default;
    KeyedCollection(const KeyedCollection& other)
        : items_(other.items_ ? std::make_unique<std::deque<T>>(*other.items_) : nullptr),
          keys_(other.keys_) {}
    KeyedCollection& operator=(const KeyedCollection& other) {
        if (this != &other) {
            KeyedCollection copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    KeyedCollection(KeyedCollection&&) noexcept = default;
    KeyedCollection& operator=(KeyedCollection&&) noexcept = default;

    long Count() const { return items_ ? static_cast<long>(items_->size()) : 0; }

    // The position is found first: it throws for every index or key an empty collection has.
    T& Item(long index) { return At(PositionOf(index)); }
    const T& Item(long index) const { return At(PositionOf(index)); }
    T& Item(const std::string& key) { return At(PositionOf(key)); }
    const T& Item(const std::string& key) const { return At(PositionOf(key)); }

    void Remove(long index) { Erase(PositionOf(index)); }
    void Remove(const std::string& key) { Erase(PositionOf(key)); }

    iterator begin() { return Items().begin(); }
    iterator end() { return Items().end(); }
    const_iterator begin() const { return Items().begin(); }
    const_iterator end() const { return Items().end(); }

  protected:
    T& Append(T item, const std::string& sKey) {
        if (!sKey.empty()) {
            for (const auto& k : keys_) {
                if (k == sKey) {
                    throw std::invalid_argument(
                        "This key is already associated with an element "
                        "of this collection");
                }
            }
        }
        if (!items_) {
            items_ = std::make_unique<std::deque<T>>();
        }
        if (!sKey.empty() && keys_.size() < items_->size()) {
            keys_.resize(items_->size());  // the items before had no key
        }
        items_->push_back(std::move(item));
        if (!sKey.empty() || !keys_.empty()) {
            keys_.push_back(sKey);
        }
        return items_->back();
    }

    // Appends an item without a key, made in its place for the caller to fill in.
    T& AppendNew() {
        if (!items_) {
            items_ = std::make_unique<std::deque<T>>();
        }
        T& item = items_->emplace_back();
        if (!keys_.empty()) {
            keys_.emplace_back();
        }
        return item;
    }

  private:
    std::size_t PositionOf(long index) const {
        if (index < 1 || index > Count()) {
            throw std::out_of_range("Invalid procedure call or argument");
        }
        return static_cast<std::size_t>(index - 1);
    }
    std::size_t PositionOf(const std::string& key) const {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (!key.empty() && keys_[i] == key) {
                return i;
            }
        }
        throw std::out_of_range("Invalid procedure call or argument");
    }
    void Erase(std::size_t pos) {
        items_->erase(items_->begin() + static_cast<std::ptrdiff_t>(pos));
        if (!keys_.empty()) {
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(pos));
        }
    }
    // Most collections stay empty (a procedure without parameters), and an empty deque
    // already allocates: the items are given storage with the first one.
    T& At(std::size_t pos) { return (*items_)[pos]; }
    const T& At(std::size_t pos) const { return (*items_)[pos]; }
    std::deque<T>& Items() { return items_ ? *items_ : Empty(); }
    const std::deque<T>& Items() const { return items_ ? *items_ : Empty(); }
    static std::deque<T>& Empty() {
        static std::deque<T> empty;
        return empty;
    }

    std::unique_ptr<std::deque<T>> items_;
    // The key of each item, in step with the items; empty while no item has a key, as in
    // nearly every collection, so that adding an item costs no key of its own.
    std::vector<std::string> keys_;
};

}  // namespace qm
