// A login start as the program makes it: a fresh directory holding the user directory
// "user1" is the working directory, the login answered with "user1", the main window shown.
#pragma once

#include <unistd.h>

#include <QMainWindow>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/main_window.h"
#include "ui/program_init.h"

template <class Base>
class LoginStartTest : public Base {
 protected:
  void SetUp() override {
    TestApp();
    saved_cwd_ = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(root_.path().c_str()), 0);
    InitAllModules();
    std::filesystem::create_directories(root_ / "user1");
    window_ = std::make_unique<QMainWindow>();
    hh_ = new Thh(window_.get());
    {
      ScriptedPromptUi login;
      login.Queue(Answer::Input("user1"));
      ASSERT_TRUE(hh_->FormCreate({}).GoOn);
    }
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    InitAllModules();
  }

  TempDir root_;
  std::string saved_cwd_;
  std::unique_ptr<QMainWindow> window_;
  Thh* hh_ = nullptr;
};
