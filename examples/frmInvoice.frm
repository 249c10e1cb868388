VERSION 5.00
Begin VB.Form frmInvoice 
   Caption         =   "Invoice"
   ClientHeight    =   3600
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   4800
   LinkTopic       =   "Form1"
   ScaleHeight     =   3600
   ScaleWidth      =   4800
   StartUpPosition =   3  'Windows Default
   Begin VB.TextBox txtItem 
      Height          =   315
      Left            =   120
      TabIndex        =   0
      Top             =   120
      Width           =   1935
   End
   Begin VB.TextBox txtPrice 
      Height          =   315
      Left            =   2160
      TabIndex        =   1
      Top             =   120
      Width           =   1095
   End
   Begin VB.CommandButton cmdAdd 
      Caption         =   "&Add line"
      Default         =   -1  'True
      Height          =   315
      Left            =   3360
      TabIndex        =   2
      Top             =   120
      Width           =   1335
   End
   Begin VB.ListBox lstLines 
      Height          =   2400
      Left            =   120
      TabIndex        =   3
      Top             =   600
      Width           =   4575
   End
   Begin VB.Label lblTotal 
      Alignment       =   1  'Right Justify
      Caption         =   "0.00"
      Height          =   255
      Left            =   2160
      TabIndex        =   4
      Top             =   3120
      Width           =   2535
   End
End
Attribute VB_Name = "frmInvoice"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
'@desc The invoice window of the Tally sample: type an item and its price,
'      press <b>Add line</b>, and the list and the total follow.
'@author Tally sample team
'@version 1.2
Option Explicit

Private mInvoice As clsInvoice

'@desc Creates the empty invoice that the window works on.
'@since 1.0
'@usage Runs when the window opens.
Private Sub Form_Load()
    Set mInvoice = New clsInvoice
    mInvoice.Init 1, vbNullString
End Sub

'@desc Adds the typed item to the invoice and shows the new total.
'@since 1.0
'@usage Runs when Add line is pressed, or Enter in one of the boxes. An
'       empty item or a price that is not a number is refused with a message
'       and nothing is added.
Private Sub cmdAdd_Click()
    Dim price As Currency
    If Not ReadPrice(price) Or Len(Trim$(txtItem.Text)) = 0 Then
        MsgBox "Please type an item and its price.", vbInformation
        Exit Sub
    End If
    mInvoice.AddLine Trim$(txtItem.Text), 1, price
    lstLines.AddItem mInvoice.LineText(lstLines.ListCount + 1)
    lblTotal.Caption = FormatMoney(mInvoice.Total)
    txtItem.Text = vbNullString
    txtPrice.Text = vbNullString
    txtItem.SetFocus
End Sub

'@desc Reads the price box.
'@param Price Receives the price when the box holds a number
'@return True when the box holds a number, False otherwise
'@since 1.1
'@usage Blanks around the number are allowed.
'@example <code>If ReadPrice(p) Then lblTotal.Caption = FormatMoney(p)</code>
Private Function ReadPrice(ByRef Price As Currency) As Boolean
    If IsNumeric(txtPrice.Text) Then
        Price = CCur(txtPrice.Text)
        ReadPrice = True
    End If
End Function
