/*
 * Declares the registration screen with its own AppContext copy and the three input fields that
 * callers can reach. crearCuenta is the submit slot. m_loading, changed through setLoading, is
 * what isLoading reports.
 */
#pragma once

#include "api/app_context.h"
#include "screens/auth/auth_frame.h"

class PrimaryButton;
class QPushButton;
class TextField;

// Creates an account and signs the new user in.
class RegisterScreen : public AuthFrame
{
    Q_OBJECT
public:
    explicit RegisterScreen(const AppContext& context, QWidget* parent = nullptr);

    TextField* nameField() const { return m_name; }
    TextField* emailField() const { return m_email; }
    TextField* passwordField() const { return m_password; }
    bool isLoading() const { return m_loading; }

public Q_SLOTS:
    void crearCuenta();

private:
    QWidget* buildCard();
    void setLoading(bool loading);

    AppContext m_context;
    TextField* m_name = nullptr;
    TextField* m_email = nullptr;
    TextField* m_password = nullptr;
    PrimaryButton* m_submit = nullptr;
    QPushButton* m_back = nullptr;
    bool m_loading = false;
};
